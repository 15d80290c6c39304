// Message boxes for tests: answers come from a script, every box is recorded.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "seams/prompt.h"

namespace qz::sim {

struct ShownBox {
  BoxIcon icon;
  BoxButtons buttons;
  std::string caption;
  std::string text;
};

class ScriptedPrompt : public Prompt {
 public:
  // Answers given in order; when the script runs out, the box's safe choice
  // (Ok, Abort, No) is taken.
  void Script(std::initializer_list<BoxAnswer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }
  BoxAnswer Show(BoxIcon icon, BoxButtons buttons, const std::string& caption,
                 const std::string& text) override {
    shown.push_back({icon, buttons, caption, text});
    if (onShow) onShow(shown.back());
    if (!answers_.empty()) {
      BoxAnswer a = answers_.front();
      answers_.pop_front();
      return a;
    }
    switch (buttons) {
      case BoxButtons::Ok:
        return BoxAnswer::Ok;
      case BoxButtons::AbortRetryIgnore:
        return BoxAnswer::Abort;
      case BoxButtons::YesNo:
      case BoxButtons::YesNoAll:
        return BoxAnswer::No;
    }
    return BoxAnswer::Ok;
  }
  size_t Pending() const { return answers_.size(); }
  // Runs as each box is shown, before its answer is taken (a test can, say,
  // repair a failing sector so that Retry succeeds).
  std::function<void(const ShownBox&)> onShow;

  std::vector<ShownBox> shown;

 private:
  std::deque<BoxAnswer> answers_;
};

}  // namespace qz::sim
