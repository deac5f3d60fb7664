// The tool's one window: a tab panel with a "JavaScript" and a "CSS" page, each with an
// Open and a Save button, a read-only output area and a link label, two credit labels below,
// and the worker and poll timer that carry a minification through.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/label.h"
#include "framework/controls/menu_item.h"
#include "framework/controls/push_button.h"
#include "framework/controls/quit_menu_item.h"
#include "framework/controls/tab_panel.h"
#include "framework/controls/text_area.h"
#include "framework/controls/timer.h"
#include "framework/controls/window.h"

class Minifier;

class Window1 : public Subclass<Window1, Window> {
 public:
  static const ClassInfo& StaticClass();
  // The classes of the two non-visual controls, Window1.Minifier1 and Window1.Timer1.
  static const ClassInfo& Minifier1Class();
  static const ClassInfo& Timer1Class();

  // True once Minifier1 has ended a run since a load handler last cleared it. Written False by
  // the load handlers (main thread), True by Minifier1_Complete (worker thread); read by
  // Timer1_Action (main thread). Stored with release, loaded with acquire.
  std::atomic<bool> isComplete{false};

  // Construction.
  void Layout() override;
  void CreateControls() override;
  void CreateControls0();

  // The controls, looked up by name at every call.
  std::shared_ptr<TabPanel> TabPanel1();
  std::shared_ptr<TextArea> txtJSOutput();
  std::shared_ptr<PushButton> btnJSSave();
  std::shared_ptr<PushButton> btnCSSLoad();
  std::shared_ptr<TextArea> txtCSSOutput();
  std::shared_ptr<PushButton> btnCSSSave();
  std::shared_ptr<Label> lblJSLink();
  std::shared_ptr<Label> lblCSSLink();
  std::shared_ptr<PushButton> btnJSLoad();
  std::shared_ptr<class Minifier> Minifier1();
  std::shared_ptr<Timer> Timer1();
  std::shared_ptr<Label> lblCSSLink1();
  std::shared_ptr<Label> lblCSSLink11();

  // Handlers of the controls' events.
  void btnJSSave_Action(const std::shared_ptr<PushButton>& sender);
  void btnCSSLoad_Action(const std::shared_ptr<PushButton>& sender);
  void btnCSSSave_Action(const std::shared_ptr<PushButton>& sender);
  void lblJSLink_MouseEnter(const std::shared_ptr<Label>& sender);
  void lblJSLink_MouseExit(const std::shared_ptr<Label>& sender);
  bool lblJSLink_MouseDown(const std::shared_ptr<Label>& sender, int32_t x, int32_t y);
  void lblCSSLink_MouseEnter(const std::shared_ptr<Label>& sender);
  void lblCSSLink_MouseExit(const std::shared_ptr<Label>& sender);
  bool lblCSSLink_MouseDown(const std::shared_ptr<Label>& sender, int32_t x, int32_t y);
  void btnJSLoad_Action(const std::shared_ptr<PushButton>& sender);
  void Minifier1_Complete(const std::shared_ptr<class Minifier>& sender);
  void Timer1_Action(const std::shared_ptr<Timer>& sender);
  void lblCSSLink1_MouseEnter(const std::shared_ptr<Label>& sender);
  void lblCSSLink1_MouseExit(const std::shared_ptr<Label>& sender);
  bool lblCSSLink1_MouseDown(const std::shared_ptr<Label>& sender, int32_t x, int32_t y);
  void lblCSSLink11_MouseEnter(const std::shared_ptr<Label>& sender);
  void lblCSSLink11_MouseExit(const std::shared_ptr<Label>& sender);
  bool lblCSSLink11_MouseDown(const std::shared_ptr<Label>& sender, int32_t x, int32_t y);

  // The items of the window's menu bar, looked up by name at every call.
  std::shared_ptr<MenuItem> EditMenu();
  std::shared_ptr<MenuItem> EditSelectAll();
  std::shared_ptr<MenuItem> EditSeparator2();
  std::shared_ptr<MenuItem> EditClear();
  std::shared_ptr<MenuItem> EditPaste();
  std::shared_ptr<MenuItem> EditCopy();
  std::shared_ptr<MenuItem> EditCut();
  std::shared_ptr<MenuItem> EditSeparator1();
  std::shared_ptr<MenuItem> EditUndo();
  std::shared_ptr<MenuItem> FileMenu();
  std::shared_ptr<QuitMenuItem> FileQuit();

 private:
  using OutputArea = std::shared_ptr<TextArea> (Window1::*)();
  void LoadFile(const std::string& filter, int32_t kind);
  void SaveOutput(OutputArea area, const std::string& filter);
  void PointAtLink();
  void StopPointingAtLink();
  template <class T>
  std::shared_ptr<T> Control(const char* name);
  template <class T>
  std::shared_ptr<T> MenuItemNamed(const char* name);
};

// The main window's current instance, created when there is none.
std::shared_ptr<class Window1> Window1();
