// The real window, offscreen, bound by the program's control table to the program with
// recording subsystems and a fake mount line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <functional>

#include "app/main_window.h"
#include "app/program_controls.h"
#include "app/quit_key_filter.h"
#include "program_fixture.h"

namespace orv {
namespace {

struct WindowFixture : ::testing::Test {
  TrackerState state;
  FakeClock clock;
  TOrvane10f window{clock};
  FakeEventPump events{clock};
  FakeMountPort mount;
  CameraSlot camera;
  Options options;
  Context ctx{state, clock, window, events, mount, camera, options};
  RecordingParts parts;
  Program program{ctx, window, parts};
  QuitKeyFilter quitKey{window, program};

  void SetUp() override {
    parts.state = &state;
    mount.open = true;
    window.bind(ProgramControls(program, ctx, camera, &window));
    qApp->installEventFilter(&quitKey);
    window.show();
  }
  void TearDown() override { qApp->removeEventFilter(&quitKey); }
  QWidget* find(const char* name) { return window.findChild<QWidget*>(name); }
};

struct Layout {
  const char* name;
  int x, y, w, h;
  const char* caption;
};

const Layout kLayout[] = {
    {"Label1", 336, 120, 25, 11, "Label1"},
    {"Label2", 464, 120, 27, 11, "Label2"},
    {"Label3", 336, 72, 27, 11, "Label3"},
    {"Label4", 464, 72, 27, 11, "Label4"},
    {"Label5", 408, 72, 19, 11, "OBJ"},
    {"Label6", 408, 120, 17, 11, "TEL"},
    {"Label7", 336, 93, 14, 11, "RA"},
    {"Label8", 480, 96, 20, 11, "DEC"},
    {"Distance", 368, 89, 105, 24, ""},
    {"TrackStatus", 336, 8, 273, 17, "TrackStatus"},
    {"Progress", 336, 32, 273, 17, "WAITING FOR COMMAND"},
    {"Label9", 528, 296, 82, 11, "Star #, Enter to slew"},
    {"Label10", 456, 248, 30, 11, "Label10"},
    {"Label12", 472, 376, 60, 11, "Click to reload"},
    {"Label15", 416, 208, 36, 11, "Intensity "},
    {"BORE", 528, 72, 27, 11, "BORE"},
    {"Label16", 584, 72, 28, 11, "SIGHT"},
    {"Label11", 488, 208, 67, 11, "Ratio, peak/Avg"},
    {"Label17", 568, 208, 41, 11, "Min Ratio"},
    {"Label13", 336, 208, 45, 11, "Frame/sec"},
    {"Button1", 376, 288, 33, 33, "North"},
    {"Button2", 408, 320, 33, 33, "West"},
    {"Button3", 376, 352, 33, 33, "South"},
    {"Button4", 344, 320, 33, 33, "East"},
    {"RadioGroup1", 448, 296, 57, 66, nullptr},
    {"Stopper", 416, 182, 41, 17, "Stop"},
    {"Format", 536, 152, 75, 17, "Format"},
    {"Display", 536, 184, 75, 17, "Display"},
    {"Auto", 336, 184, 73, 17, "Auto (Off)"},
    {"Homer", 336, 152, 73, 17, "Home"},
    {"tracker", 416, 152, 41, 17, "Track"},
    {"FocusIn", 472, 168, 49, 17, "Foc.In"},
    {"FocusOut", 472, 184, 49, 17, "Foc.Out"},
    {"Mount", 336, 392, 57, 25, "Mount"},
    {"Pulsed", 472, 152, 49, 17, "Pulsed"},
    {"PickStar", 528, 312, 81, 21, ""},
    {"TrackGain", 328, 264, 289, 17, nullptr},
    {"ObjName", 392, 392, 217, 25, "ObjName"},
    {"Sync", 544, 344, 41, 17, "Sync"},
    {"Paramedit", 176, 304, 65, 17, "Edit Params"},
    {"Memo1", 8, 248, 161, 161, "Memo1"},
    {"ParamSave", 176, 328, 65, 17, "Save Params"},
    {"Step", 376, 320, 33, 33, "X10"},
    {"FrameRate", 336, 224, 49, 17, "FrameRate"},
    {"Intensity", 416, 224, 41, 17, "Intensity"},
    {"BoreUp", 560, 64, 25, 25, "up"},
    {"Boresight", 560, 88, 25, 25, "OFF"},
    {"BoreDown", 560, 112, 25, 25, "down"},
    {"BoreLeft", 536, 88, 25, 25, "left"},
    {"BoreRight", 584, 88, 25, 25, "right"},
    {"Ratio", 496, 224, 49, 17, "Ratio"},
    {"zero", 592, 120, 17, 17, "Z"},
    {"Threshold", 576, 224, 33, 19, "1.5"},
};

QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
  return {};
}

TEST_F(WindowFixture, EveryControlSitsWhereItBelongsWithItsCaption) {
  EXPECT_EQ(window.windowTitle(), "Orvane10f");
  EXPECT_EQ(window.size(), QSize(739, 513));
  EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor);
  for (const Layout& c : kLayout) {
    QWidget* widget = find(c.name);
    ASSERT_NE(widget, nullptr) << c.name;
    EXPECT_EQ(widget->geometry(), QRect(c.x, c.y, c.w, c.h)) << c.name;
    if (c.caption) {
      EXPECT_EQ(CaptionOf(widget).toStdString(), c.caption) << c.name;
    }
  }
  auto* slider = static_cast<QSlider*>(find("TrackGain"));
  EXPECT_EQ(slider->minimum(), 3000);
  EXPECT_EQ(slider->maximum(), 10400);
  EXPECT_EQ(slider->value(), 4625);
  auto* log = window.messageLog();
  EXPECT_GE(log->geometry().top(), 417);  // below every control
  EXPECT_LE(log->geometry().bottom(), 512);
}

TEST_F(WindowFixture, TabMovesThroughTheControlsInTheirOrder) {
  const std::vector<std::string> order = {
      "Button1", "Button2",   "Button3",   "Button4",  "Stopper",   "Format", "Display",   "Auto",
      "Homer",   "tracker",   "FocusIn",   "FocusOut", "Mount",     "Pulsed", "PickStar",  "TrackGain",
      "ObjName", "Sync",      "Paramedit", "Memo1",    "ParamSave", "Step",   "FrameRate", "Intensity",
      "BoreUp",  "Boresight", "BoreDown",  "BoreLeft", "BoreRight", "Ratio",  "zero",      "Threshold"};
  QApplication::setActiveWindow(&window);
  find("Button1")->setFocus();
  std::vector<std::string> seen;
  for (int press = 0; press < 40 && seen.size() < order.size(); ++press) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The slew-rate group takes the focus between East and Stop.
    if (!qobject_cast<QRadioButton*>(focused))
      seen.push_back(focused->objectName().toStdString());
    else
      EXPECT_EQ(seen.back(), "Button4");
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  EXPECT_EQ(seen, order);
}

TEST_F(WindowFixture, CodeCheckingABoxRunsItsHandlerAsAClickDoes) {
  program.FormCreate();
  parts.calls.clear();
  window.setChecked(Control::Auto, true);  // not in a pass: refused
  EXPECT_FALSE(window.isChecked(Control::Auto));
  EXPECT_EQ(window.caption(Control::Auto), "Auto Is Off");
  window.setChecked(Control::Stopper, true);
  EXPECT_TRUE(state.StopRequested);
}

TEST_F(WindowFixture, StartUpSelectsTheFirstSlewRateOnce) {
  program.FormCreate();
  EXPECT_EQ(mount.sent, ":RS#");
  EXPECT_EQ(window.radioItem(), 0);
  // Choosing another rate reports only the new item, not the one turned off.
  mount.sent.clear();
  window.selectRadioItem(2);
  EXPECT_EQ(mount.sent, ":RC#");
}

TEST_F(WindowFixture, QuitKeyWorksInEveryEditBox) {
  for (const char* name : {"PickStar", "Threshold", "Memo1"}) {
    TearDown();
    state.Quitting = false;  // a fresh program on the same state
    RecordingParts freshParts;
    freshParts.state = &state;
    Program freshProgram(ctx, window, freshParts);
    QuitKeyFilter freshQuit(window, freshProgram);
    qApp->installEventFilter(&freshQuit);
    QWidget* edit = find(name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Q);
    EXPECT_TRUE(freshParts.called("SendQuitCommands")) << name;
    EXPECT_FALSE(freshProgram.running()) << name;
    EXPECT_EQ(CaptionOf(edit).count('q'), 0) << name;
    qApp->removeEventFilter(&freshQuit);
  }
}

TEST_F(WindowFixture, OtherKeysReachTheStarNumberBox) {
  QWidget* edit = find("PickStar");
  edit->setFocus();
  QTest::keyClicks(edit, "42");
  EXPECT_EQ(window.text(Control::PickStar), "42");
  EXPECT_TRUE(program.running());
}

// The operator's gestures on the real widgets, through the program's control table, down
// to the bytes on the mount line.
TEST_F(WindowFixture, GesturesReachTheMountThroughTheControlTable) {
  struct Case {
    const char* name;
    std::function<void(WindowFixture&)> gesture;
    const char* sent;
  };
  const Case cases[] = {
      {"North held", [](WindowFixture& f) { QTest::mousePress(f.find("Button1"), Qt::LeftButton); }, ":Mn#"},
      {"North let go", [](WindowFixture& f) { QTest::mouseRelease(f.find("Button1"), Qt::LeftButton); },
       ":Qn#:Q#"},
      {"East held", [](WindowFixture& f) { QTest::mousePress(f.find("Button4"), Qt::RightButton); }, ":Me#"},
      {"focuser out", [](WindowFixture& f) { QTest::mousePress(f.find("FocusOut"), Qt::LeftButton); },
       ":F+#"},
      {"Guide rate", [](WindowFixture& f) { f.window.selectRadioItem(3); }, ":RG#"},
      {"star 7", [](WindowFixture& f) { QTest::keyClicks(f.find("PickStar"), "7\r"); }, ":LS 7#:Gr#:Gd#:MS#"},
  };
  for (const Case& c : cases) {
    mount.sent.clear();
    c.gesture(*this);
    EXPECT_EQ(mount.sent, c.sent) << c.name;
  }
  // The star's slew is the mode machine's to start, and it says so.
  EXPECT_EQ(state.Mode, ModeStarGoto);
  EXPECT_TRUE(window.messageLog()->toPlainText().contains("mode Idle"));
}

TEST_F(WindowFixture, ClosingTheWindowRunsCleanup) {
  window.close();
  EXPECT_TRUE(parts.called("ReleasePassTables"));
  EXPECT_FALSE(parts.called("SendQuitCommands"));
  EXPECT_FALSE(program.running());
}

TEST_F(WindowFixture, StatusTextsGoToTheMessageLogWithTheTimeOnceEach) {
  for (const char* text : {"HOME POSITION", "HOME POSITION", "", "HOME POSITION", "  4 % of pass"}) {
    window.show(Control::TrackStatus, text);
  }
  const QString log = window.messageLog()->toPlainText();
  EXPECT_EQ(log.count("HOME POSITION"), 2);
  EXPECT_TRUE(log.contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d HOME POSITION")));
  EXPECT_TRUE(log.contains("4 % of pass"));
}

// The log's time stamp is the clock port's time of day; the program's own words arrive in
// UTF-8 and the mount's answers with their 0xDF degree byte, and both read as they should.
TEST_F(WindowFixture, LogLinesTakeTheClocksTimeAndShowBothKindsOfText) {
  clock.setTimeOfDay(((21 * 60 + 7) * 60 + 9.5) / 86400.0);
  window.log("mode Idle \u2192 Homing: the home target is set");
  window.log(
      "Latitude answer \"+40\xDF"
      "00\" not understood");
  const QStringList lines = window.messageLog()->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[lines.size() - 2],
            QString::fromUtf8("21:07:09 mode Idle \u2192 Homing: the home target is set"));
  EXPECT_EQ(lines.back(), QString::fromUtf8("21:07:09 Latitude answer \"+40\u00DF"
                                            "00\" not understood"));
}

TEST_F(WindowFixture, MountBytesShowUnchanged) {
  window.show(Control::Label2,
              "+45\xDF"
              "30:00");
  EXPECT_EQ(window.caption(Control::Label2),
            "+45\xDF"
            "30:00");
}

}  // namespace
}  // namespace orv
