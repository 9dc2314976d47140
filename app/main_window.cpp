#include "app/main_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/message_log.h"
#include "app/night_scheme.h"

namespace orv {

namespace {

// The closest fonts Debian ships to the window's Windows fonts: Liberation Sans Narrow
// for the narrow bitmap "Small Fonts", Liberation Sans for "MS Sans Serif" and Liberation
// Mono (metric twin of Courier New) for "Courier New". Heights are pixels.
QFont PixelFont(const char* family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setStyleHint(QFont::SansSerif);
  return font;
}
QFont SmallFonts() { return PixelFont("Liberation Sans Narrow", 9); }
QFont MsSansSerif(int pixels) { return PixelFont("Liberation Sans", pixels); }
QFont CourierNew() {
  QFont font = PixelFont("Liberation Mono", 11);
  font.setStyleHint(QFont::Monospace);
  return font;
}

// Windows' classic system colours by name.
const QColor kBtnFace(0xF0, 0xF0, 0xF0);
const QColor kGray(0x80, 0x80, 0x80);
const QColor kMenu(0xF0, 0xF0, 0xF0);

QString FromBytes(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
std::string ToBytes(const QString& text) { return text.toLatin1().toStdString(); }

// Log lines are the program's own words, in UTF-8, or carry the mount's bytes (the degree
// sign 0xDF), which are not valid UTF-8 and are shown as Latin-1 like every caption.
QString LogText(std::string_view text) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return utf8.hasError() ? FromBytes(text) : decoded;
}

// "HH:MM:SS " for a time of day given as a fraction of a day.
QString TimeStamp(double timeOfDay) {
  const long seconds = static_cast<long>(timeOfDay * 86400.0) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld ", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return QString::fromLatin1(text);
}

void Colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// The picture as night vision shows it: each pixel's brightest channel, in red, dimmed to
// the scheme's limit.
QImage InRed(const QImage& picture) {
  QImage red(picture.size(), QImage::Format_RGB888);
  for (int y = 0; y < picture.height(); ++y) {
    const uchar* in = picture.constScanLine(y);
    uchar* out = red.scanLine(y);
    for (int x = 0; x < picture.width(); ++x, in += 3, out += 3) {
      out[0] = static_cast<uchar>(std::max({in[0], in[1], in[2]}) * NightRedLimit / 255);
      out[1] = out[2] = 0;
    }
  }
  return red;
}

}  // namespace

PictureArea::PictureArea(QWidget* parent, QSize area) : QWidget(parent), area_(area) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(0, 0);
}

void PictureArea::setFrame(const Image& frame) {
  if (frame.empty()) return;
  const QImage picture(frame.pixels.data(), frame.width, frame.height, frame.stride(), QImage::Format_BGR888);
  const QSize shown = picture.size().boundedTo(area_) == picture.size()
                          ? picture.size()
                          : picture.size().scaled(area_, Qt::KeepAspectRatio);
  frameScale_ = static_cast<double>(frame.width) / shown.width();
  // Smoothing keeps a one-pixel star visible in a picture shown at half its size.
  image_ = shown == picture.size() ? picture.copy()
                                   : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (night_) image_ = InRed(image_);
  if (size() != image_.size()) resize(image_.size());
  update();
}

void PictureArea::setNight(bool night) { night_ = night; }

void PictureArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

TOrvane10f::TOrvane10f(Clock& clock) : clock_(clock) {
  setObjectName("Orvane10f");
  setWindowTitle("Orvane10f");
  move(25, 173);
  // Taller than the classic 513 so that the guidance line and a log that can be read fit
  // below the controls, which keep their places.
  setFixedSize(739, 600);
  setCursor(Qt::CrossCursor);
  setAutoFillBackground(true);
  Colour(this, QPalette::Window, Qt::black);
  Colour(this, QPalette::WindowText, Qt::white);
  setFont(SmallFonts());
  buildControls();
  setTabOrder();
}

TOrvane10f::~TOrvane10f() = default;

QLabel* TOrvane10f::addLabel(Control name, const char* objectName, int x, int y, int w, int h,
                             const char* caption) {
  auto* label = new QLabel(QString::fromLatin1(caption), this);
  label->setObjectName(objectName);
  label->setGeometry(x, y, w, h);
  controls_[name] = label;
  return label;
}

template <typename Button>
Button* TOrvane10f::addButton(Control name, const char* objectName, int x, int y, int w, int h,
                              const char* caption) {
  auto* button = new Button(QString::fromLatin1(caption), this);
  button->setObjectName(objectName);
  button->setGeometry(x, y, w, h);
  if constexpr (std::is_same_v<Button, QPushButton>) {
    Colour(button, QPalette::Button, kBtnFace);
    Colour(button, QPalette::ButtonText, Qt::black);
    button->setAutoDefault(false);
  }
  controls_[name] = button;
  return button;
}

void TOrvane10f::buildControls() {
  // The picture first, so that every control sits above it.
  picture_ = new PictureArea(this, QSize(320, 240));
  picture_->move(0, 0);

  // The telescope's RA, as the mount last answered it
  addLabel(Control::Label1, "Label1", 336, 120, 25, 11, "Label1");
  // The telescope's Dec, as the mount last answered it
  addLabel(Control::Label2, "Label2", 464, 120, 27, 11, "Label2");
  // The target's RA: the home, the star, or this frame's point of the pass
  addLabel(Control::Label3, "Label3", 336, 72, 27, 11, "Label3");
  // The target's Dec
  addLabel(Control::Label4, "Label4", 464, 72, 27, 11, "Label4");
  // The caption of the target row
  addLabel(Control::Label5, "Label5", 408, 72, 19, 11, "OBJ");
  // The caption of the telescope row
  addLabel(Control::Label6, "Label6", 408, 120, 17, 11, "TEL");
  // The caption of the RA column
  addLabel(Control::Label7, "Label7", 336, 93, 14, 11, "RA")->setAlignment(Qt::AlignCenter);
  // The caption of the Dec column
  auto* dec = addLabel(Control::Label8, "Label8", 480, 96, 20, 11, "DEC");
  dec->setAlignment(Qt::AlignCenter);
  dec->setAutoFillBackground(true);
  Colour(dec, QPalette::Window, Qt::black);

  auto* distance = addLabel(Control::Distance, "Distance", 368, 89, 105, 24, "");
  distance->setAlignment(Qt::AlignCenter);
  distance->setAutoFillBackground(true);
  distance->setFont(MsSansSerif(9));
  Colour(distance, QPalette::Window, kBtnFace);
  Colour(distance, QPalette::WindowText, Qt::black);

  for (auto [name, objectName, y, caption] :
       {std::tuple{Control::TrackStatus, "TrackStatus", 8, "TrackStatus"},
        std::tuple{Control::Progress, "Progress", 32, "WAITING FOR COMMAND"}}) {
    auto* line = addLabel(name, objectName, 336, y, 273, 17, caption);
    line->setAlignment(Qt::AlignCenter);
    line->setAutoFillBackground(true);
    Colour(line, QPalette::Window, kGray);
  }

  // The caption of the star-number box
  addLabel(Control::Label9, "Label9", 528, 296, 82, 11, "Star #, Enter to slew");
  // The focal length the slider sets, above the slider
  addLabel(Control::Label10, "Label10", 456, 248, 30, 11, "Label10");
  // The caption of the path-file button
  addLabel(Control::Label12, "Label12", 472, 376, 60, 11, "Click to reload");
  // The caption of the star's peak brightness
  addLabel(Control::Label15, "Label15", 416, 208, 36, 11, "Intensity ");
  addLabel(Control::BORE, "BORE", 528, 72, 27, 11, "BORE");
  // With BORE, the caption of the boresight pad
  addLabel(Control::Label16, "Label16", 584, 72, 28, 11, "SIGHT");
  // The caption of the star's peak-to-average ratio
  addLabel(Control::Label11, "Label11", 488, 208, 67, 11, "Ratio, peak/Avg");
  // The caption of the threshold box: the least ratio that counts as a star
  addLabel(Control::Label17, "Label17", 568, 208, 41, 11, "Min Ratio");
  // The caption of the frame-rate display
  addLabel(Control::Label13, "Label13", 336, 208, 45, 11, "Frame/sec");

  addButton<QPushButton>(Control::Button1, "Button1", 376, 288, 33, 33, "North");
  addButton<QPushButton>(Control::Button2, "Button2", 408, 320, 33, 33, "West");
  addButton<QPushButton>(Control::Button3, "Button3", 376, 352, 33, 33, "South");
  addButton<QPushButton>(Control::Button4, "Button4", 344, 320, 33, 33, "East");

  auto* group = new QGroupBox(this);
  group->setObjectName("RadioGroup1");
  group->setGeometry(448, 296, 57, 66);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(4, 2, 2, 2);
  layout->setSpacing(0);
  radioGroup_ = new QButtonGroup(group);
  int id = 0;
  for (const char* item : {"Slew", "Find", "Center", "Guide"}) {
    auto* radio = new QRadioButton(item, group);
    layout->addWidget(radio);
    radioGroup_->addButton(radio, id++);
  }
  controls_[Control::RadioGroup1] = group;

  addButton<QCheckBox>(Control::Stopper, "Stopper", 416, 182, 41, 17, "Stop");
  addButton<QPushButton>(Control::Format, "Format", 536, 152, 75, 17, "Format");
  addButton<QPushButton>(Control::Display, "Display", 536, 184, 75, 17, "Display");
  addButton<QCheckBox>(Control::Auto, "Auto", 336, 184, 73, 17, "Auto (Off)");
  addButton<QCheckBox>(Control::Homer, "Homer", 336, 152, 73, 17, "Home");
  addButton<QCheckBox>(Control::tracker, "tracker", 416, 152, 41, 17, "Track");
  addButton<QPushButton>(Control::FocusIn, "FocusIn", 472, 168, 49, 17, "Foc.In");
  addButton<QPushButton>(Control::FocusOut, "FocusOut", 472, 184, 49, 17, "Foc.Out");
  addButton<QPushButton>(Control::Mount, "Mount", 336, 392, 57, 25, "Mount")->setFont(SmallFonts());
  addButton<QPushButton>(Control::Pulsed, "Pulsed", 472, 152, 49, 17, "Pulsed");

  auto* pickStar = new QLineEdit(this);
  pickStar->setObjectName("PickStar");
  pickStar->setGeometry(528, 312, 81, 21);
  pickStar->setFont(MsSansSerif(11));
  Colour(pickStar, QPalette::Base, kMenu);
  Colour(pickStar, QPalette::Text, Qt::black);
  controls_[Control::PickStar] = pickStar;

  // Range and first position before any handler is connected: setting the range would
  // otherwise report a change.
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setObjectName("TrackGain");
  slider->setGeometry(328, 264, 289, 17);
  slider->setRange(3000, 10400);
  slider->setValue(4625);
  slider->setTickInterval(10);
  controls_[Control::TrackGain] = slider;

  addButton<QPushButton>(Control::ObjName, "ObjName", 392, 392, 217, 25, "ObjName");
  addButton<QPushButton>(Control::Sync, "Sync", 544, 344, 41, 17, "Sync");
  addButton<QPushButton>(Control::Paramedit, "Paramedit", 176, 304, 65, 17, "Edit Params");

  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName("Memo1");
  memo->setGeometry(8, 248, 161, 161);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setTabChangesFocus(true);
  memo->setFont(CourierNew());
  Colour(memo, QPalette::Base, Qt::black);
  Colour(memo, QPalette::Text, Qt::white);
  memo->setPlainText("Memo1");
  controls_[Control::Memo1] = memo;

  addButton<QPushButton>(Control::ParamSave, "ParamSave", 176, 328, 65, 17, "Save Params");
  addButton<QPushButton>(Control::Step, "Step", 376, 320, 33, 33, "X10");
  addButton<QPushButton>(Control::FrameRate, "FrameRate", 336, 224, 49, 17, "FrameRate");
  addButton<QPushButton>(Control::Intensity, "Intensity", 416, 224, 41, 17, "Intensity");
  addButton<QPushButton>(Control::BoreUp, "BoreUp", 560, 64, 25, 25, "up");
  addButton<QPushButton>(Control::Boresight, "Boresight", 560, 88, 25, 25, "OFF");
  addButton<QPushButton>(Control::BoreDown, "BoreDown", 560, 112, 25, 25, "down");
  addButton<QPushButton>(Control::BoreLeft, "BoreLeft", 536, 88, 25, 25, "left");
  addButton<QPushButton>(Control::BoreRight, "BoreRight", 584, 88, 25, 25, "right");
  addButton<QPushButton>(Control::Ratio, "Ratio", 496, 224, 49, 17, "Ratio");
  addButton<QPushButton>(Control::zero, "zero", 592, 120, 17, 17, "Z");

  auto* threshold = new QLineEdit("1.5", this);
  threshold->setObjectName("Threshold");
  threshold->setGeometry(576, 224, 33, 19);
  threshold->setFont(SmallFonts());
  Colour(threshold, QPalette::Base, kMenu);
  Colour(threshold, QPalette::Text, Qt::black);
  controls_[Control::Threshold] = threshold;

  // Below the controls: what to do next, then the message log, filling the strip.
  auto* guidance =
      addLabel(Control::Guidance, "Guidance", 8, 424, 723, 30, "Starting: waiting for the mount to answer.");
  guidance->setTextFormat(Qt::PlainText);
  guidance->setWordWrap(true);
  guidance->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  guidance->setFont(PixelFont("DejaVu Sans", 12));
  Colour(guidance, QPalette::WindowText, QColor(0xFF, 0xE0, 0x80));
  messageLog_ = new MessageLog(this);
  messageLog_->setObjectName("MessageLog");
  messageLog_->setGeometry(8, 458, 723, 134);
  messageLog_->setFont(PixelFont("DejaVu Sans Mono", 11));
  Colour(messageLog_, QPalette::Base, QColor(0x10, 0x10, 0x10));
  Colour(messageLog_, QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
}

void TOrvane10f::setTabOrder() {
  const Control order[] = {
      Control::Button1,  Control::Button2,   Control::Button3,  Control::Button4,   Control::RadioGroup1,
      Control::Stopper,  Control::Format,    Control::Display,  Control::Auto,      Control::Homer,
      Control::tracker,  Control::FocusIn,   Control::FocusOut, Control::Mount,     Control::Pulsed,
      Control::PickStar, Control::TrackGain, Control::ObjName,  Control::Sync,      Control::Paramedit,
      Control::Memo1,    Control::ParamSave, Control::Step,     Control::FrameRate, Control::Intensity,
      Control::BoreUp,   Control::Boresight, Control::BoreDown, Control::BoreLeft,  Control::BoreRight,
      Control::Ratio,    Control::zero,      Control::Threshold};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    QWidget* before = control(order[i - 1]);
    QWidget* after = control(order[i]);
    if (order[i - 1] == Control::RadioGroup1) before = radioGroup_->buttons().last();
    if (order[i] == Control::RadioGroup1) after = radioGroup_->button(0);
    QWidget::setTabOrder(before, after);
  }
}

QWidget* TOrvane10f::control(Control name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

void TOrvane10f::bind(ControlTable table) {
  table_ = std::move(table);
  for (const ControlRow& row : table_.rows) {
    QWidget* widget = control(row.control);
    const ControlRow* bound = &row;
    switch (row.gesture) {
      case Gesture::Click:
        connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
                [bound] { bound->routine({}); });
        break;
      case Gesture::Toggle:
        connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::toggled, this,
                [bound] { bound->routine({}); });
        break;
      case Gesture::Choose:
        // The group also reports the item turned off: act only on the one turned on.
        connect(radioGroup_, &QButtonGroup::idToggled, this, [bound](int id, bool checked) {
          if (checked) bound->routine({.item = id});
        });
        break;
      case Gesture::Slide:
        connect(static_cast<QSlider*>(widget), &QSlider::valueChanged, this,
                [bound](int) { bound->routine({}); });
        break;
      case Gesture::PressAndRelease:
        heldButtons_[widget] = bound;
        widget->installEventFilter(this);
        break;
      case Gesture::Key:
        keyedBoxes_[widget] = bound;
        widget->installEventFilter(this);
        break;
    }
  }
  control(Control::Memo1)->installEventFilter(this);
}

void TOrvane10f::operate(Control control, const ControlInput& input) {
  for (const ControlRow& row : table_.rows)
    if (row.control == control) row.routine(input);
}

void TOrvane10f::pressPicture(int x, int y) {
  if (table_.pictureClicked) table_.pictureClicked(x, y);
}

void TOrvane10f::acquire() {
  if (table_.acquire) table_.acquire();
}

void TOrvane10f::setNight(bool night) { picture_->setNight(night); }

QPlainTextEdit* TOrvane10f::messageLog() const { return messageLog_; }

bool TOrvane10f::eventFilter(QObject* watched, QEvent* event) {
  // Held buttons act on the raw press and release of any mouse button.
  const bool press =
      event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  if (press || release) {
    if (auto held = heldButtons_.find(watched); held != heldButtons_.end())
      held->second->routine({.pressed = press});
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == control(Control::Memo1)) return enter;  // the memo takes no new lines
    if (auto box = keyedBoxes_.find(watched); box != keyedBoxes_.end()) {
      const QString text = key->text();
      if (enter)
        box->second->routine({.key = '\r'});
      else if (text.size() == 1 && text[0].unicode() < 256)
        box->second->routine({.key = static_cast<char>(text[0].unicode())});
    }
  }
  return false;
}

void TOrvane10f::mousePressEvent(QMouseEvent* event) {
  // Only the background and the picture pick the star; labels pass their presses here too.
  QWidget* under = childAt(event->position().toPoint());
  if (table_.pictureClicked && (under == nullptr || under == picture_)) {
    // The star search works in frame pixels; a picture shown scaled down maps back.
    const double scale = picture_->frameScale();
    table_.pictureClicked(static_cast<int>(event->position().x() * scale),
                          static_cast<int>(event->position().y() * scale));
  }
  QWidget::mousePressEvent(event);
}

void TOrvane10f::closeEvent(QCloseEvent* event) {
  if (table_.windowClosed) table_.windowClosed();
  event->accept();
}

void TOrvane10f::show(Control name, std::string_view text) {
  QWidget* widget = control(name);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(FromBytes(text));
    // Labels grow with their text from their top-left corner, except the three with a
    // fixed box.
    if (name != Control::Distance && name != Control::TrackStatus && name != Control::Progress &&
        name != Control::Guidance)
      label->adjustSize();
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(FromBytes(text));
  }
  // The log keeps each new status text once: a countdown rewritten on every frame with the
  // same words would drown everything else.
  if (name == Control::TrackStatus && !text.empty() && text != lastStatus_) log(text);
  if (name == Control::TrackStatus) lastStatus_ = std::string(text);
}

std::string TOrvane10f::caption(Control name) const {
  QWidget* widget = control(name);
  if (auto* label = qobject_cast<QLabel*>(widget)) return ToBytes(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return ToBytes(button->text());
  return {};
}

std::string TOrvane10f::text(Control name) const {
  if (auto* edit = qobject_cast<QLineEdit*>(control(name))) return ToBytes(edit->text());
  return {};
}

void TOrvane10f::setText(Control name, std::string_view text) {
  if (auto* edit = qobject_cast<QLineEdit*>(control(name))) edit->setText(FromBytes(text));
}

std::vector<std::string> TOrvane10f::memoLines() const {
  std::vector<std::string> lines;
  const QString all = static_cast<QPlainTextEdit*>(control(Control::Memo1))->toPlainText();
  if (all.isEmpty()) return lines;
  for (const QString& line : all.split('\n')) lines.push_back(ToBytes(line));
  return lines;
}

void TOrvane10f::setMemoLines(const std::vector<std::string>& lines) {
  QStringList all;
  for (const auto& line : lines) all << FromBytes(line);
  static_cast<QPlainTextEdit*>(control(Control::Memo1))->setPlainText(all.join('\n'));
}

int TOrvane10f::sliderPosition() const { return static_cast<QSlider*>(control(Control::TrackGain))->value(); }

void TOrvane10f::setSliderPosition(int position) {
  static_cast<QSlider*>(control(Control::TrackGain))->setValue(position);
}

void TOrvane10f::showFrame(const Image& frame) { picture_->setFrame(frame); }

void TOrvane10f::log(std::string_view message) {
  const QString stamp = TimeStamp(clock_.timeOfDay());
  const QString text = LogText(message);
  messageLog_->add(stamp, text);
  const std::string line = (stamp + text).toStdString();
  std::cerr << line << '\n';
  if (logCopy_) *logCopy_ << line << std::endl;
}

void TOrvane10f::setChecked(Control box, bool checked) {
  if (auto* check = qobject_cast<QCheckBox*>(control(box))) check->setChecked(checked);
}

bool TOrvane10f::isChecked(Control box) const {
  auto* check = qobject_cast<QCheckBox*>(control(box));
  return check && check->isChecked();
}

void TOrvane10f::selectRadioItem(int item) {
  if (QAbstractButton* radio = radioGroup_->button(item)) radio->setChecked(true);
}

int TOrvane10f::radioItem() const { return radioGroup_->checkedId(); }

}  // namespace orv
