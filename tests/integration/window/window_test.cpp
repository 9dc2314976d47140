// The real window, offscreen, bound by the program's control table to the program with
// recording subsystems and a fake mount line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/guidance.h"
#include "app/main_window.h"
#include "app/night_scheme.h"
#include "app/operator_key_filter.h"
#include "app/program_controls.h"
#include "app/quit_key_filter.h"
#include "app/session_log.h"
#include "mount/lx200.h"
#include "mount/mount_session.h"
#include "pass/pass_tables.h"
#include "pass/path_file.h"
#include "program_fixture.h"

namespace orv {
namespace {

// The members are built in the order they are declared and torn down in reverse, so the window,
// the fakes and the context must stand above the program and its filter, which take them as
// constructor arguments. Moving one below its user would hand over an object not yet built.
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

  // The subsystems get their state, the mount line is opened and the controls are bound before the
  // window is shown, so that no event meets a half-wired program. The quit filter hangs on the
  // application, not on the window, and so sees a key whichever widget has the focus.
  void SetUp() override {
    parts.state = &state;
    mount.open = true;
    window.bind(ProgramControls(program, ctx, camera, &window));
    qApp->installEventFilter(&quitKey);
    window.show();
  }
  // Removing a filter that is not installed does nothing in Qt, so a test may call this itself and
  // the framework may call it again afterwards.
  void TearDown() override { qApp->removeEventFilter(&quitKey); }
  // Looks a widget up by its object name, at any depth. An unknown name gives null, which most
  // callers use unchecked, so a renamed control crashes those tests rather than failing them
  // politely.
  QWidget* find(const char* name) { return window.findChild<QWidget*>(name); }
};

// A null caption means that the text is not checked; an empty one means that the control must show
// no text.
struct Layout {
  const char* name;
  int x, y, w, h;
  const char* caption;
};

// Positions are relative to each widget's parent, in pixels, as QWidget::geometry() reports them,
// with the width and height last.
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

// Reads the text straight from the widget, past the window's own caption(), so the two can be
// checked against each other. QAbstractButton covers push buttons, check boxes and radio buttons
// alike; a widget of no listed kind, such as a slider, gives an empty string.
QString CaptionOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
  return {};
}

TEST_F(WindowFixture, EveryControlSitsWhereItBelongsWithItsCaption) {
  EXPECT_EQ(window.windowTitle(), "Orvane10f");
  // The classic 739 x 513 grown downward for the guidance line and the log.
  EXPECT_EQ(window.size(), QSize(739, 600));
  EXPECT_EQ(window.cursor().shape(), Qt::CrossCursor);
  for (const Layout& c : kLayout) {
    QWidget* widget = find(c.name);
    ASSERT_NE(widget, nullptr) << c.name;
    EXPECT_EQ(widget->geometry(), QRect(c.x, c.y, c.w, c.h)) << c.name;
    if (c.caption) {
      EXPECT_EQ(CaptionOf(widget).toStdString(), c.caption) << c.name;
    }
  }
  // The static cast trusts the name: TrackGain has to stay a QSlider, as nothing here checks its
  // type.
  auto* slider = static_cast<QSlider*>(find("TrackGain"));
  EXPECT_EQ(slider->minimum(), 3000);
  EXPECT_EQ(slider->maximum(), 10400);
  EXPECT_EQ(slider->value(), 4625);
  // Below every control: the guidance line, then the log, inside the window.
  const QRect guidance = find("Guidance")->geometry();
  const QRect log = window.messageLog()->geometry();
  // 417 is the first free row under the lowest controls: Mount and ObjName start at 392 and are 25
  // high.
  EXPECT_GE(guidance.top(), 417);
  EXPECT_GT(log.top(), guidance.bottom());
  // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the window's last
  // row is height() - 1.
  EXPECT_LE(log.bottom(), window.height() - 1);
}

TEST_F(WindowFixture, TabMovesThroughTheControlsInTheirOrder) {
  const std::vector<std::string> order = {
      "Button1", "Button2",   "Button3",   "Button4",  "Stopper",   "Format", "Display",   "Auto",
      "Homer",   "tracker",   "FocusIn",   "FocusOut", "Mount",     "Pulsed", "PickStar",  "TrackGain",
      "ObjName", "Sync",      "Paramedit", "Memo1",    "ParamSave", "Step",   "FrameRate", "Intensity",
      "BoreUp",  "Boresight", "BoreDown",  "BoreLeft", "BoreRight", "Ratio",  "zero",      "Threshold"};
  // Without an active window focusWidget() stays null and the walk would stop at its first
  // assertion.
  QApplication::setActiveWindow(&window);
  find("Button1")->setFocus();
  std::vector<std::string> seen;
  // The 32 named controls and the radio group need 33 stops. The limit of 40 ends the loop if Tab
  // gets stuck in a circle of radio buttons, and the comparison below then fails instead of the
  // test hanging.
  for (int press = 0; press < 40 && seen.size() < order.size(); ++press) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The slew-rate group takes the focus between East and Stop.
    if (!qobject_cast<QRadioButton*>(focused))
      seen.push_back(focused->objectName().toStdString());
    else
      EXPECT_EQ(seen.back(), "Button4");
    // Tab goes to whichever widget holds the focus, so the walk gets past Memo1 only if the memo
    // hands Tab on instead of typing it.
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  EXPECT_EQ(seen, order);
}

TEST_F(WindowFixture, CodeCheckingABoxRunsItsHandlerAsAClickDoes) {
  program.FormCreate();
  parts.calls.clear();
  // The handler runs inside setChecked and takes the tick back before the call returns, so the box
  // can be read as unticked on the next line.
  window.setChecked(Control::Auto, true);  // not in a pass: refused
  EXPECT_FALSE(window.isChecked(Control::Auto));
  EXPECT_EQ(window.caption(Control::Auto), "Auto Is Off");
  window.setChecked(Control::Stopper, true);
  EXPECT_TRUE(state.StopRequested);
}

TEST_F(WindowFixture, StartUpSelectsTheFirstSlewRateOnce) {
  program.FormCreate();
  // The whole transcript is compared, so a second rate command, or any other byte sent at
  // start-up, fails here as well.
  EXPECT_EQ(mount.sent, ":RS#");
  EXPECT_EQ(window.radioItem(), 0);
  // Choosing another rate reports only the new item, not the one turned off.
  mount.sent.clear();
  // Choosing one of a set of exclusive radio buttons toggles two of them, the new one on and the
  // old one off. A handler that acted on both would send a second command.
  window.selectRadioItem(2);
  EXPECT_EQ(mount.sent, ":RC#");
}

// Quitting ends a program for good, so each edit box gets its own program, subsystems and filter
// on the shared window and context.
TEST_F(WindowFixture, QuitKeyWorksInEveryEditBox) {
  for (const char* name : {"PickStar", "Threshold", "Memo1"}) {
    // Takes the fixture's own filter off so that only the fresh one acts on the key. From the
    // second round on it is already gone, and the call does nothing.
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
    // The quit key must be swallowed as well as obeyed: a 'q' left in the box would mean that the
    // event went on to the widget.
    EXPECT_EQ(CaptionOf(edit).count('q'), 0) << name;
    qApp->removeEventFilter(&freshQuit);
  }
}

// Nothing typed into the edit boxes uses the lead's keys, so they act wherever the focus is.
TEST_F(WindowFixture, LeadKeysWorkInEveryEditBox) {
  for (const char* name : {"PickStar", "Threshold", "Memo1"}) {
    // Every box starts again from 1.5, so the steps do not add up from one box to the next. The
    // four keys together come to +1.1, which gives 2.6.
    state.Lead = 1.5;
    QWidget* edit = find(name);
    edit->setFocus();
    const QString before = CaptionOf(edit);
    QTest::keyClicks(edit, "]]}[");
    // Repeated decimal steps are not exact in binary, so the comparison allows a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(state.Lead, 2.6) << name;
    EXPECT_EQ(CaptionOf(edit), before) << name;
    EXPECT_TRUE(program.running()) << name;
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
  // The cases run in order on one fixture and build on each other: North can be let go only
  // because the case before pressed it. Reordering them, or running one alone, changes what is
  // sent.
  struct Case {
    const char* name;
    std::function<void(WindowFixture&)> gesture;
    const char* sent;
  };
  // The East case uses the right mouse button, so the pad has to answer to that one too. In the
  // star case the '\r' is the Enter that submits the number: the star is selected, its coordinates
  // are asked for, and then the slew starts.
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
    // Cleared before every gesture, so that each expected text is the bytes of that gesture alone.
    mount.sent.clear();
    c.gesture(*this);
    EXPECT_EQ(mount.sent, c.sent) << c.name;
  }
  // The star's slew is the mode machine's to start, and it says so.
  EXPECT_EQ(state.Mode, ModeStarGoto);
  EXPECT_TRUE(window.messageLog()->toPlainText().contains("mode Idle"));
}

// Closing the window ends the program by another road than the quit key: the tables are released,
// but no quit commands are sent.
TEST_F(WindowFixture, ClosingTheWindowRunsCleanup) {
  window.close();
  EXPECT_TRUE(parts.called("ReleasePassTables"));
  EXPECT_FALSE(parts.called("SendQuitCommands"));
  EXPECT_FALSE(program.running());
}

TEST_F(WindowFixture, StatusTextsGoToTheMessageLogWithTheTimeOnceEach) {
  // The second text repeats the first and adds no line. The empty text adds none either but ends
  // the repetition, so the fourth is logged again: two lines in all.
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
  // The clock takes the time as a fraction of a day. Here it is 76029.5 seconds, 21:07:09.5, and
  // the half second is dropped rather than rounded up, so the stamp reads 09.
  clock.setTimeOfDay(((21 * 60 + 7) * 60 + 9.5) / 86400.0);
  window.log("mode Idle \u2192 Homing: the home target is set");
  // A lone 0xDF followed by '0' is not valid UTF-8, so this line has to be read as Latin-1, where
  // the byte is U+00DF. The literal is split because a hex escape takes in every hex digit after
  // it, and \xDF00 would be one oversized character.
  window.log(
      "Latitude answer \"+40\xDF"
      "00\" not understood");
  const QStringList lines = window.messageLog()->toPlainText().split('\n');
  // Stops the test before lines[size - 2] could index below zero.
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
  // caption() has to give back the very bytes that were shown, so the conversion to the label's
  // text and back may not lose the 0xDF or turn it into a two-byte UTF-8 sequence.
  EXPECT_EQ(window.caption(Control::Label2),
            "+45\xDF"
            "30:00");
}

// The log's lines as it shows them, one entry a line of text (not of screen).
QStringList LogLines(TOrvane10f& window) { return window.messageLog()->toPlainText().split('\n'); }

TEST_F(WindowFixture, LogLinesWrapToTheLogsWidthAndTheNewestStaysInView) {
  QPlainTextEdit* log = window.messageLog();
  const std::string path(40, 'x');
  // The two runs of forty letters make the line far wider than the log and offer no space to break
  // at, so wrapping at words alone would not be enough.
  window.log("The parameter file /home/observer/" + path + "/" + path + "/Param10f.txt cannot be read: " +
             "no such file or folder; the defaults stand until Save Params writes it.");
  EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0) << "nothing is cut off at the right";
  // One logged line is one text block; its layout counts the screen rows the block was broken
  // into.
  EXPECT_GT(log->document()->lastBlock().layout()->lineCount(), 1);
  // Sixty lines are more than the log can show at once, so the newest is visible only if the log
  // has scrolled to it.
  for (int i = 0; i < 60; ++i)
    window.log("line " + std::string(1, static_cast<char>('A' + i % 26)) + " of many");
  window.log("the newest line");
  // cursorRect() is in the viewport's coordinates, so it can be compared with the viewport's
  // rectangle directly. A cursor made from a block stands at the block's start.
  const QRect newest = log->cursorRect(QTextCursor(log->document()->lastBlock()));
  EXPECT_TRUE(log->viewport()->rect().contains(newest)) << newest.y() << " in " << log->viewport()->height();
  // A full log shows its newest line at the bottom (it scrolls by whole lines), not above
  // blank space.
  EXPECT_GT(newest.bottom() + 2 * newest.height(), log->viewport()->height()) << newest.bottom();
}

// A status that differs from the one before only in its digits replaces that line. The count of
// digits may change too: "  5 %" gives way to "  12 %".
TEST_F(WindowFixture, TextsThatOnlyBringNewNumbersUpdateTheirLine) {
  struct Case {
    const char* name;
    std::vector<const char*> statuses;
    std::vector<const char*> lines;  // the log's last lines after them, without the times
  } const cases[] = {
      {"countdown",
       {"START PASS: 21:03:00              TIME NOW: 21:01:08",
        "START PASS: 21:03:00              TIME NOW: 21:01:09",
        "START PASS: 21:03:00              TIME NOW: 21:01:10"},
       {"START PASS: 21:03:00              TIME NOW: 21:01:10"}},
      {"share of the pass", {"  4 % of pass", "  5 % of pass", "  12 % of pass"}, {"  12 % of pass"}},
      {"other words make a line of their own",
       {"  4 % of pass", "Satlog file found", "  5 % of pass"},
       {"  4 % of pass", "Satlog file found", "  5 % of pass"}},
      {"the same text again after a gap is news",
       {"HOME POSITION", "", "HOME POSITION"},
       {"HOME POSITION", "HOME POSITION"}},
  };
  for (const Case& c : cases) {
    // This line marks where the case starts. Finding it directly above the expected lines proves
    // that no extra line was logged, which a look at the last lines alone would miss.
    window.log("a case begins");
    for (const char* status : c.statuses) window.show(Control::TrackStatus, status);
    const QStringList lines = LogLines(window);
    ASSERT_GE(lines.size(), static_cast<qsizetype>(c.lines.size() + 1)) << c.name;
    EXPECT_TRUE(lines[lines.size() - static_cast<qsizetype>(c.lines.size()) - 1].endsWith("a case begins"))
        << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // Counts back from the end: with three lines expected, i = 0 reads the third from last and i
      // = 2 the last.
      const QString& line = lines[lines.size() - static_cast<qsizetype>(c.lines.size() - i)];
      // The stamp is eight characters and a space. Cutting exactly nine keeps the status's own
      // leading blanks, which are part of the comparison.
      EXPECT_EQ(line.mid(9).toStdString(), c.lines[i]) << c.name;  // after "HH:MM:SS "
    }
  }
}

TEST_F(WindowFixture, TheGuidanceLineFollowsTheStep) {
  program.FormCreate();
  for (ModeValue mode : {ModeIdle, ModePassWaiting, ModePassTracking}) {
    state.Mode = mode;
    program.FrameTick();
    auto* guidance = static_cast<QLabel*>(find("Guidance"));
    // The expected text is worked out after the tick, from the state the tick left behind, so it
    // holds even where a tick moves the mode on.
    EXPECT_EQ(guidance->text().toStdString(), GuidanceText(state)) << mode;
    EXPECT_FALSE(guidance->text().isEmpty());
    EXPECT_TRUE(guidance->isVisible());
  }
}

// A picture larger than its corner is scaled into it; a press maps back to frame pixels.
TEST_F(WindowFixture, APictureOfAnySizeStaysClearOfTheControls) {
  // The picture keeps its proportions and is shrunk to fit but not enlarged. For 800 x 480 the
  // scale is 320 / 800 = 0.4, so it is shown 192 high, and a press at (100, 50) is frame pixel
  // (250, 125). The 160 x 120 picture stays at its own size.
  struct Case {
    int width, height;
    QRect shown;
    QPoint press, framePixel;
  } const cases[] = {
      {320, 240, {0, 0, 320, 240}, {100, 50}, {100, 50}},
      {640, 480, {0, 0, 320, 240}, {100, 50}, {200, 100}},
      {800, 480, {0, 0, 320, 192}, {100, 50}, {250, 125}},
      {160, 120, {0, 0, 160, 120}, {100, 50}, {100, 50}},
  };
  for (const Case& c : cases) {
    // The state's picture size is set along with the frame, as a camera of that size would have
    // it, so that both agree when the press is mapped back.
    state.PixelsX = c.width;
    state.PixelsY = c.height;
    window.showFrame(Image(c.width, c.height));
    const QRect picture = window.picture()->geometry();
    EXPECT_EQ(picture, c.shown) << c.width << "x" << c.height;
    // Only direct children share the picture's coordinate system. A radio button inside its group
    // reports its place relative to the group and would seem to lie over the picture.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child == window.picture()) continue;
      EXPECT_FALSE(child->geometry().intersects(picture))
          << child->objectName().toStdString() << " lies over the " << c.width << "x" << c.height
          << " picture";
    }
    // The press goes to the window itself, in window coordinates. The picture's corner is at (0,
    // 0), so these are also the coordinates within the picture.
    QTest::mousePress(&window, Qt::LeftButton, {}, c.press);
    EXPECT_EQ(state.StarX, c.framePixel.x()) << c.width;
    EXPECT_EQ(state.StarY, c.framePixel.y()) << c.width;
  }
}

// Green and blue must be exactly zero, and red may reach the limit but not pass it. Black counts
// as dim red.
bool DimRed(const QColor& colour) {
  return colour.green() == 0 && colour.blue() == 0 && colour.red() <= NightRedLimit;
}

TEST_F(WindowFixture, NightVisionLeavesNothingBrighterThanADimRed) {
  Image white(320, 240);
  std::fill(white.pixels.begin(), white.pixels.end(), 255);
  // A white frame is on show before the switch and another comes after it, so the night colours
  // have to hold for new frames as well.
  window.showFrame(white);
  NightScheme night([this](bool on) { window.setNight(on); });
  night.set(true);
  window.showFrame(white);
  // A dialog opened at night is dark too.
  auto* dialog = new QDialog(&window);
  dialog->setPalette(QPalette(Qt::white));
  dialog->show();

  // The search goes through all levels and so takes in the dialog and its parts, but not the
  // window itself, which is added by hand.
  QList<QWidget*> widgets = window.findChildren<QWidget*>();
  widgets.push_back(&window);
  for (QWidget* widget : widgets) {
    const QPalette palette = widget->palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
      for (int role = 0; role < QPalette::NColorRoles; ++role) {
        // NoRole lies within the range of roles but stands for no colour, so there is nothing to
        // check.
        if (role == QPalette::NoRole) continue;
        const QColor colour =
            palette.color(static_cast<QPalette::ColorGroup>(group), static_cast<QPalette::ColorRole>(role));
        EXPECT_TRUE(DimRed(colour)) << widget->metaObject()->className() << " "
                                    << widget->objectName().toStdString() << " role " << role << ": "
                                    << colour.name().toStdString();
      }
  }
  // What is drawn, the white picture included: the style's own touches stay faint.
  const QImage shown = window.grab().toImage();
  // Palettes must be free of green and blue, but the style blends shades of its own while drawing.
  // The drawn pixels are therefore measured apart, with up to 0x30 allowed for the two other
  // channels.
  int brightest = 0, mostOther = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor pixel = shown.pixelColor(x, y);
      brightest = std::max(brightest, pixel.red());
      mostOther = std::max({mostOther, pixel.green(), pixel.blue()});
    }
  EXPECT_LE(brightest, NightRedLimit);
  EXPECT_LE(mostOther, 0x30);

  // By day every control has its own colours back.
  night.set(false);
  EXPECT_EQ(static_cast<QLabel*>(find("Distance"))->palette().color(QPalette::Window),
            QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
  // The window owns the dialog as its parent. Deleting it here takes it off the parent's list, so
  // the window does not delete it a second time.
  delete dialog;
}

// The keys, with the focus on a button and in the star-number box.
struct KeyFixture : WindowFixture {
  bool nightOn = false;
  // The scheme reports to a flag here and not to the window, so these tests see the switch without
  // recolouring anything.
  NightScheme night{[this](bool on) { nightOn = on; }};
  OperatorKeyFilter keys{window, night};

  // The base goes first, since the window has to be shown before it can be active and hold the
  // focus. Qt asks the filter installed last first, so the operator's keys come before the quit
  // key.
  void SetUp() override {
    WindowFixture::SetUp();
    qApp->installEventFilter(&keys);
    QApplication::setActiveWindow(&window);
    find("Button1")->setFocus();
  }
  void TearDown() override {
    qApp->removeEventFilter(&keys);
    WindowFixture::TearDown();
  }
  // A held key repeats as pairs of release and press, both flagged as auto-repeat by the last
  // argument. A filter that ignored the flag would stop and restart the mount at each pair.
  void autoRepeat(int key) {
    for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
      QKeyEvent event(type, key, Qt::NoModifier, QString(), true);
      QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
  }
};

TEST_F(KeyFixture, ArrowKeysHoldTheDirectionButtonsAndRepeatsDoNothing) {
  struct Case {
    Qt::Key key;
    const char* pressed;
    const char* released;
  } const cases[] = {
      {Qt::Key_Up, ":Mn#", ":Qn#:Q#"},
      {Qt::Key_Down, ":Ms#", ":Qs#:Q#"},
      {Qt::Key_Left, ":Me#", ":Qe#:Q#"},  // East sits on the pad's left
      {Qt::Key_Right, ":Mw#", ":Qw#:Q#"},
  };
  for (const Case& c : cases) {
    mount.sent.clear();
    QTest::keyPress(QApplication::focusWidget(), c.key);
    // After two repeats the transcript must still hold the one start command; for Up that is
    // ":Mn#" and not ":Mn#:Qn#:Q#:Mn#".
    autoRepeat(c.key);
    autoRepeat(c.key);
    EXPECT_EQ(mount.sent, c.pressed) << c.pressed;
    mount.sent.clear();
    QTest::keyRelease(QApplication::focusWidget(), c.key);
    EXPECT_EQ(mount.sent, c.released) << c.pressed;
    // A Qt button passes the focus to a neighbour on an arrow key, so the filter has to consume
    // the arrows and not merely act on them.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Button1") << "the arrows do not move the focus";
  }
}

// A held arrow's release counts wherever the focus went, and a window that loses the
// keyboard lets go of it: the mount never runs on with no key down.
TEST_F(KeyFixture, AHeldArrowIsLetGoWhateverHappensMeanwhile) {
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Up);
  // In an edit box the arrows belong to the box, yet this one was pressed on a button, so its
  // release still has to stop the mount.
  find("PickStar")->setFocus();
  mount.sent.clear();
  QTest::keyRelease(find("PickStar"), Qt::Key_Up);
  EXPECT_EQ(mount.sent, ":Qn#:Q#");

  find("Button1")->setFocus();
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Left);
  mount.sent.clear();
  // The event is sent by hand because a window that loses the keyboard gets no release for a key
  // still down.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&window, &deactivate);
  EXPECT_EQ(mount.sent, ":Qe#:Q#");
  mount.sent.clear();
  // The real release may still come after the window has let go of the key, and it must not send
  // the stop a second time.
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(mount.sent, "") << "let go once";
}

TEST_F(KeyFixture, LetterKeysRunAutoStopAcquireAndNight) {
  program.FormCreate();
  // Auto is refused outside a pass, so the mode is set directly instead of flying one.
  state.Mode = ModePassTracking;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
  EXPECT_TRUE(state.AutoGuide);
  EXPECT_TRUE(window.isChecked(Control::Auto));
  // Shift turns Auto off; the plain letter turns it on.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ShiftModifier);
  EXPECT_FALSE(state.AutoGuide);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F);
  EXPECT_EQ(state.LastPick, PickVerdict::TooSoon);  // no second of pictures seen
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
  EXPECT_TRUE(nightOn);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
  EXPECT_FALSE(nightOn);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
  EXPECT_TRUE(state.StopRequested);
}

TEST_F(KeyFixture, InAnEditBoxTheKeysAreTyped) {
  for (const char* name : {"PickStar", "Threshold", "Memo1"}) {
    find(name)->setFocus();
    mount.sent.clear();
    // These are the letters that act when a button has the focus. 'q' is left out because it quits
    // from the edit boxes too.
    QTest::keyClicks(find(name), "asfn");
    QTest::keyClick(find(name), Qt::Key_Up);
    EXPECT_EQ(mount.sent, "") << name;
    EXPECT_FALSE(nightOn) << name;
    EXPECT_FALSE(state.StopRequested) << name;
    EXPECT_TRUE(CaptionOf(find(name)).contains("asfn")) << name;
  }
}

// The session log: every line of the message log, with its time, in a file of its own in
// a private folder under the user's state folder.
TEST_F(WindowFixture, TheSessionLogKeepsEveryLineWithItsTime) {
  namespace fs = std::filesystem;
  // This local path hides the fixture's tracker state of the same name. The process number keeps
  // test runs that go on at the same time out of each other's folders.
  const fs::path state = fs::temp_directory_path() / ("orvane-state-" + std::to_string(::getpid()));
  const char* before = std::getenv("XDG_STATE_HOME");
  // The value is copied because setenv may invalidate the pointer that getenv returned. An unset
  // variable is kept apart from an empty one, so that it can be unset again.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  std::tm start{};
  // std::tm counts years from 1900 and months from 0, so 126 is 2026 and 11 is December, as the
  // file name below shows.
  start.tm_year = 126;
  start.tm_mon = 11;
  start.tm_mday = 23;
  start.tm_hour = 21;
  std::ofstream file;
  std::string path;
  const Status opened = OpenSessionLog(start, file, path);
  if (saved)
    ::setenv("XDG_STATE_HOME", saved->c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
  // Checked only after the environment is restored, so a failure here does not leave later tests
  // writing to this folder.
  ASSERT_TRUE(opened.ok()) << opened.message();
  EXPECT_EQ(path, (state / "orvane10f" / "session-20261223-210000.log").string());
  struct stat folder {};
  ASSERT_EQ(::stat((state / "orvane10f").c_str(), &folder), 0);
  // The mask drops the file-type bits and leaves the permissions: everything for the owner,
  // nothing for others.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  window.copyLogTo(&file);
  clock.setTimeOfDay((21 * 3600 + 5) / 86400.0);
  window.log("Session log: " + path);
  window.show(Control::TrackStatus, "  4 % of pass");
  window.show(Control::TrackStatus, "  5 % of pass");
  // The stream is a local and the window outlives it, so the window has to let go of the pointer
  // before the test returns.
  window.copyLogTo(nullptr);
  // The writing stream is still open, so the text can be read here only if each line was flushed
  // as it was logged.
  std::ifstream written(path);
  const std::string all((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  // The message log would keep only the newer of the two pass shares, but the file gets both, as
  // it is only added to.
  EXPECT_EQ(all, "21:00:05 Session log: " + path + "\n21:00:05   4 % of pass\n21:00:05   5 % of pass\n");
  fs::remove_all(state);
}

// Text from outside the program is shown as the characters it holds: a label renders no
// markup and a button takes no '&' as its shortcut key.
const std::string kMarkup = "<b>x</b> & <i>y</i>";

// Markup rendered would be narrower than the characters set in the label's font.
bool ShowsTheCharacters(QWidget* widget) {
  // Rendered, kMarkup would be just "x & y", so a size hint narrower than the raw characters gives
  // the markup away.
  if (auto* label = qobject_cast<QLabel*>(widget))
    return label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text());
  // A single '&' makes a shortcut of the character after it; a doubled one stands for itself and
  // gives an empty mnemonic.
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    return QKeySequence::mnemonic(button->text()).isEmpty();
  return true;
}

TEST_F(WindowFixture, NoControlRendersMarkup) {
  // Walks the enumerators by number, so Label1 must stay the first control and Threshold the last,
  // with no gaps between them.
  for (int c = static_cast<int>(Control::Label1); c <= static_cast<int>(Control::Threshold); ++c) {
    const auto name = static_cast<Control>(c);
    QWidget* widget = window.control(name);
    if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget)) continue;
    window.show(name, kMarkup);
    EXPECT_TRUE(ShowsTheCharacters(widget)) << widget->objectName().toStdString();
    // Whatever the window does to keep the text literal on the widget must be undone when the
    // caption is read back.
    EXPECT_EQ(window.caption(name), kMarkup) << widget->objectName().toStdString();
  }
}

TEST_F(WindowFixture, ThePassNameAndTheMountsAnswersShowAsPlainText) {
  QTemporaryDir folder;
  options.pathFile = (folder.path() + "/satpath.txt").toStdString();
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before it is loaded. The pass name is its second line, and the '\r' before the line end must
  // not become part of the name.
  std::ofstream(options.pathFile) << "header\r\n" << kMarkup << "\r\nh3\r\nh4\r\nh5\r\nh6\r\n";
  AllocatePassTables(state);
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(window.caption(Control::ObjName), kMarkup);
  EXPECT_TRUE(ShowsTheCharacters(window.control(Control::ObjName)));

  // The '#' ends the mount's answer. What comes before it is no latitude, so the status quotes it
  // back, and from there it reaches the label and the log.
  mount.replyTo(lx200::GetLatitude(), kMarkup + "#");
  ReadLatitude(ctx);
  ASSERT_NE(window.caption(Control::TrackStatus).find(kMarkup), std::string::npos);
  EXPECT_TRUE(ShowsTheCharacters(window.control(Control::TrackStatus)));
  EXPECT_TRUE(window.messageLog()->toPlainText().contains(QString::fromStdString(kMarkup)));
}

}  // namespace
}  // namespace orv
