// A push button; Action is raised on the main thread when it is pressed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/rect_control.h"
#include "framework/core/event.h"

class PushButton : public RectControl {
 public:
  PushButton();
  ~PushButton() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  Event<void(const std::shared_ptr<PushButton>&)> Action;

  std::string Caption() const;
  void SetCaption(const std::string& value);
  bool Default() const;
  void SetDefault(bool value);
  bool Cancel() const;
  void SetCancel(bool value);
  int32_t ButtonStyle() const;
  void SetButtonStyle(int32_t value);

  // Presses the button as a click would (raises Action through the runtime's guard).
  void Push();

  struct ButtonImpl;  // the toolkit side (framework/qt)

 private:
  std::unique_ptr<ButtonImpl> button_;
};
