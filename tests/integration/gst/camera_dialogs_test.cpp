/*
 * Drives the camera's format and controls dialogs against a camera that only records what it is
 * asked. One parameterized set holds both dialogs to the same life: shown by a function that takes
 * the window and the camera, found again under the window by object name, not shown without a
 * camera, and gone once closed. Separate tests then follow a choice in each dialog through to the
 * call it makes on the camera.
 */
#include "app/camera_dialogs/camera_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QWidget>
#include <memory>

#include "core/ports/frame_source.h"

namespace orv {
namespace {

// Offers two fixed formats and two settings, delivers no picture, and keeps the calls to setFormat
// and setControl in the order they came. The fields are public so that a test can change what is
// offered or connected before it opens a dialog.
class RecordingCamera : public FrameSource {
 public:
  bool grab(Image&) override { return false; }
  bool connected() const override { return isConnected; }
  std::vector<FrameFormat> formats() override { return offered; }
  void setFormat(const FrameFormat& format) override { picked.push_back(format); }
  std::vector<CameraControl> controls() override { return settings; }
  void setControl(const std::string& id, int value) override { set.emplace_back(id, value); }
  void disconnect() override {}

  bool isConnected = true;
  std::vector<FrameFormat> offered = {{320, 240, "YUY2"}, {640, 480, "MJPG"}};
  std::vector<CameraControl> settings = {{"brightness", "Brightness", -64, 64, 1, 5},
                                         {"gain", "Gain", 0, 255, 1, 32}};
  std::vector<FrameFormat> picked;
  std::vector<std::pair<std::string, int>> set;
};

using ShowDialog = void (*)(QWidget*, FrameSource&);

struct DialogCase {
  const char* name;
  ShowDialog show;
  const char* objectName;
};

class EitherDialog : public ::testing::TestWithParam<DialogCase> {
 protected:
  // Null when no dialog of that name hangs under the window, which is how the tests tell a closed
  // one from an open one.
  QDialog* open() { return window.findChild<QDialog*>(GetParam().objectName); }
  QWidget window;
  RecordingCamera camera;
};

TEST_P(EitherDialog, StaysOpenBesideTheWindowWithoutHoldingTheCycle) {
  GetParam().show(&window, camera);
  QDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isModal());
  EXPECT_TRUE(dialog->isVisible());
  // Opening alone must ask nothing of the camera: filling in a list or setting a slider to its
  // first value is not the operator's choice.
  EXPECT_TRUE(camera.picked.empty());
  EXPECT_TRUE(camera.set.empty());
}

TEST_P(EitherDialog, SecondClickRaisesTheOpenOne) {
  GetParam().show(&window, camera);
  GetParam().show(&window, camera);
  EXPECT_EQ(window.findChildren<QDialog*>(GetParam().objectName).size(), 1);
}

TEST_P(EitherDialog, DoesNothingWithoutACamera) {
  camera.isConnected = false;
  GetParam().show(&window, camera);
  EXPECT_EQ(open(), nullptr);
}

TEST_P(EitherDialog, ClosedOneIsGoneAndOpensAfresh) {
  GetParam().show(&window, camera);
  open()->close();
  // Deferred deletions wait for an event loop, and none runs in this test, so they are delivered
  // by hand before the dialog is looked for again.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(open(), nullptr);
  GetParam().show(&window, camera);
  EXPECT_NE(open(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, EitherDialog,
                         ::testing::Values(DialogCase{"Format", ShowFormatDialog, kFormatDialogName},
                                           DialogCase{"Controls", ShowControlsDialog, kControlsDialogName}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatDialog, AppliesTheChosenFormat) {
  QWidget window;
  RecordingCamera camera;
  ShowFormatDialog(&window, camera);
  auto* dialog = window.findChild<QDialog*>(kFormatDialogName);
  ASSERT_NE(dialog, nullptr);
  auto* list = dialog->findChild<QListWidget*>();
  auto* apply = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
  ASSERT_EQ(list->count(), 2);
  // No row is chosen yet, so there is nothing to apply.
  EXPECT_FALSE(apply->isEnabled());

  // Row 1 is the second format offered, 640 x 480 MJPG, so a dialog that applied the first one
  // regardless would be caught.
  list->setCurrentRow(1);
  ASSERT_TRUE(apply->isEnabled());
  apply->click();
  ASSERT_EQ(camera.picked.size(), 1u);
  EXPECT_EQ(camera.picked[0].width, 640);
  EXPECT_EQ(camera.picked[0].height, 480);
  EXPECT_EQ(camera.picked[0].pixelFormat, "MJPG");
  // Applying leaves the dialog open, so another format can be tried.
  EXPECT_NE(window.findChild<QDialog*>(kFormatDialogName), nullptr);
}

TEST(ControlsDialog, EachSliderActsAtOnceOnItsOwnSetting) {
  QWidget window;
  RecordingCamera camera;
  ShowControlsDialog(&window, camera);
  auto* dialog = window.findChild<QDialog*>(kControlsDialogName);
  ASSERT_NE(dialog, nullptr);
  auto* gain = dialog->findChild<QSlider*>("gain");
  auto* brightness = dialog->findChild<QSlider*>("brightness");
  ASSERT_NE(gain, nullptr);
  ASSERT_NE(brightness, nullptr);
  // Range and position come from the camera's own figures: the brightness entry -64, 64, 1, 5
  // gives a minimum of -64 and a value of 5.
  EXPECT_EQ(gain->value(), 32);
  EXPECT_EQ(brightness->minimum(), -64);
  EXPECT_EQ(brightness->value(), 5);

  gain->setValue(40);
  brightness->setValue(-3);
  // Exactly two calls: each move reaches the camera once, without an Apply, and under the id of
  // the slider that moved.
  ASSERT_EQ(camera.set.size(), 2u);
  EXPECT_EQ(camera.set[0], std::make_pair(std::string("gain"), 40));
  EXPECT_EQ(camera.set[1], std::make_pair(std::string("brightness"), -3));
}

// A driver names its own controls; the name shows as the characters it holds.
TEST(ControlsDialog, ShowsTheDriversNamesAsPlainText) {
  QWidget window;
  RecordingCamera camera;
  camera.settings = {{"gain", "<b>Gain</b>", 0, 255, 1, 32}};
  ShowControlsDialog(&window, camera);
  auto* dialog = window.findChild<QDialog*>(kControlsDialogName);
  ASSERT_NE(dialog, nullptr);
  const QLabel* name = nullptr;
  for (const QLabel* label : dialog->findChildren<QLabel*>())
    if (label->text() == QStringLiteral("<b>Gain</b>")) name = label;
  ASSERT_NE(name, nullptr);
  // Rendered as markup it would be narrower than its characters.
  EXPECT_GE(name->sizeHint().width(), name->fontMetrics().horizontalAdvance(name->text()));
}

}  // namespace
}  // namespace orv
