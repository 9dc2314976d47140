/*
 * Keeps in memory what the logic shows, so a test can inspect it afterwards. Captions and edit
 * texts sit in separate maps, so show never changes what text returns. The memo and slider are
 * public and can be set directly, which runs no callback.
 */
#pragma once
// The window as a table of texts, for tests.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ports/display.h"

namespace orv {

class FakeDisplay : public Display {
 public:
  void show(Control control, std::string_view text) override {
    captions_[control] = std::string(text);
    // The map holds just the latest caption; this list keeps each status text in order, repeats
    // included.
    if (control == Control::TrackStatus) statusHistory.emplace_back(text);
  }
  std::string caption(Control control) const override {
    auto it = captions_.find(control);
    return it == captions_.end() ? std::string() : it->second;
  }
  std::string text(Control control) const override {
    auto it = texts_.find(control);
    return it == texts_.end() ? std::string() : it->second;
  }
  void setText(Control control, std::string_view text) override { texts_[control] = std::string(text); }
  std::vector<std::string> memoLines() const override { return memo; }
  void setMemoLines(const std::vector<std::string>& lines) override { memo = lines; }
  int sliderPosition() const override { return slider; }
  void setSliderPosition(int position) override {
    position = std::clamp(position, sliderMin, sliderMax);
    // Compared after clamping: at 10400, a request for 12000 changes nothing and runs no callback.
    if (position == slider) return;
    // Stored before the callback, so a handler reading sliderPosition gets the new value.
    slider = position;
    if (onSliderChange) onSliderChange(position);
  }
  void showFrame(const Image& frame) override {
    ++framesShown;
    lastFrame = frame;
  }
  void log(std::string_view message) override { logLines.emplace_back(message); }

  std::vector<std::string> statusHistory;
  std::vector<std::string> logLines;
  std::vector<std::string> memo;
  int slider = 4625;
  int sliderMin = 3000, sliderMax = 10400;
  std::function<void(int)> onSliderChange;
  int framesShown = 0;
  Image lastFrame;

 private:
  std::map<Control, std::string> captions_;
  std::map<Control, std::string> texts_;
};

}  // namespace orv
