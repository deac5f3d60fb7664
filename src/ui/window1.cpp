#include "ui/window1.h"

#include <utility>

#include "app/ft_css.h"
#include "app/ft_javascript.h"
#include "app/main_menu_bar.h"
#include "engine/minifier.h"
#include "engine/service_addresses.h"
#include "framework/controls/pane_child.h"
#include "framework/core/binding.h"
#include "framework/core/non_nil.h"
#include "framework/core/settings_record.h"
#include "framework/files/open_dialog.h"
#include "framework/files/save_as_dialog.h"
#include "framework/files/text_input_stream.h"
#include "framework/files/text_output_stream.h"
#include "framework/runtime/runtime.h"
#include "framework/runtime/show_url.h"
#include "framework/runtime/system.h"
#include "ui/window1_settings.h"

namespace window1 {

// What the worker and the timer add so that each can sit among the window's controls: the
// window that holds it and its index in a control array. The window is held weakly: it
// already holds the control, and a strong reference back would keep both alive for ever.
template <class Base>
class WindowPart : public Base, public PaneChild {
 public:
  int32_t Index = 0;  // main thread only

  void SetWindow(const std::shared_ptr<::Window>& window) override { ownerWindow = window; }
  std::shared_ptr<::Window> Window() const override { return ownerWindow.lock(); }
  int32_t Index_() const override { return Index; }
  void SetIndex(int32_t index) override { Index = index; }
  void Constructor() {}

 private:
  std::weak_ptr<::Window> ownerWindow;  // main thread only
};

class Minifier1 final : public Subclass<Minifier1, WindowPart<Minifier>> {
 public:
  static const ClassInfo& StaticClass() {
    static const ClassInfo info("Window1.Minifier1", &Minifier::StaticClass());
    return info;
  }
};

class Timer1 final : public Subclass<Timer1, WindowPart<Timer>> {
 public:
  static const ClassInfo& StaticClass() {
    static const ClassInfo info("Window1.Timer1", &Timer::StaticClass());
    return info;
  }
};

}  // namespace window1

namespace {

// Creates a visual control of class T for `window`, registers it under `name`, finds it again
// by that name and applies its designed settings.
template <class T>
std::shared_ptr<T> AddVisualControl(Window& window, const char* name, const std::string& record) {
  std::shared_ptr<T> created = window.New<T>();
  created->Constructor();
  window.AddControl(name, std::move(created));
  std::shared_ptr<T> control =
      NonNil(std::dynamic_pointer_cast<T>(window.ControlByName(name)), name);
  if constexpr (std::is_base_of_v<TextArea, T>) control->SetLineSpacing(1.0);
  control->SetTextUnit(0);
  SetProperties(*control, record);
  return control;
}

// The same for the worker and the timer, which have no place, font or text unit.
template <class Created, class Base>
std::shared_ptr<Base> AddPart(Window& window, const char* name, const std::string& record) {
  std::shared_ptr<Created> created = window.New<Created>();
  created->Constructor();
  window.AddControl(name, std::move(created));
  std::shared_ptr<Base> control =
      NonNil(std::dynamic_pointer_cast<Base>(window.ControlByName(name)), name);
  SetProperties(*control, record);
  return control;
}

}  // namespace

const ClassInfo& Window1::StaticClass() {
  static const ClassInfo info("Window1.Window1", &Window::StaticClass());
  return info;
}

const ClassInfo& Window1::Minifier1Class() { return window1::Minifier1::StaticClass(); }
const ClassInfo& Window1::Timer1Class() { return window1::Timer1::StaticClass(); }

// --- construction -----------------------------------------------------------------------

void Window1::Layout() {
  SetMenuBar(MainMenuBar());
  SetProperties(*this, window1_settings::Window1());
}

void Window1::CreateControls() { CreateControls0(); }

void Window1::CreateControls0() {
  const std::shared_ptr<Window1> self = SharedFrom(this);
  namespace settings = window1_settings;
  using W = Window1;

  AddVisualControl<TabPanel>(*this, "TabPanel1", settings::TabPanel1());
  AddVisualControl<TextArea>(*this, "txtJSOutput", settings::txtJSOutput());
  AddVisualControl<PushButton>(*this, "btnJSSave", settings::btnJSSave())
      ->Action.Attach(BindHandler(self, &W::btnJSSave_Action));
  AddVisualControl<PushButton>(*this, "btnCSSLoad", settings::btnCSSLoad())
      ->Action.Attach(BindHandler(self, &W::btnCSSLoad_Action));
  AddVisualControl<TextArea>(*this, "txtCSSOutput", settings::txtCSSOutput());
  AddVisualControl<PushButton>(*this, "btnCSSSave", settings::btnCSSSave())
      ->Action.Attach(BindHandler(self, &W::btnCSSSave_Action));

  auto js_link = AddVisualControl<Label>(*this, "lblJSLink", settings::lblJSLink());
  js_link->MouseEnter.Attach(BindHandler(self, &W::lblJSLink_MouseEnter));
  js_link->MouseExit.Attach(BindHandler(self, &W::lblJSLink_MouseExit));
  js_link->MouseDown.Attach(BindHandler(self, &W::lblJSLink_MouseDown));

  auto css_link = AddVisualControl<Label>(*this, "lblCSSLink", settings::lblCSSLink());
  css_link->MouseEnter.Attach(BindHandler(self, &W::lblCSSLink_MouseEnter));
  css_link->MouseExit.Attach(BindHandler(self, &W::lblCSSLink_MouseExit));
  css_link->MouseDown.Attach(BindHandler(self, &W::lblCSSLink_MouseDown));

  AddVisualControl<PushButton>(*this, "btnJSLoad", settings::btnJSLoad())
      ->Action.Attach(BindHandler(self, &W::btnJSLoad_Action));
  AddPart<window1::Minifier1, Minifier>(*this, "Minifier1", settings::Minifier1())
      ->Complete.Attach(BindHandler(self, &W::Minifier1_Complete));
  AddPart<window1::Timer1, Timer>(*this, "Timer1", settings::Timer1())
      ->Action.Attach(BindHandler(self, &W::Timer1_Action));

  auto author = AddVisualControl<Label>(*this, "lblCSSLink1", settings::lblCSSLink1());
  author->MouseEnter.Attach(BindHandler(self, &W::lblCSSLink1_MouseEnter));
  author->MouseExit.Attach(BindHandler(self, &W::lblCSSLink1_MouseExit));
  author->MouseDown.Attach(BindHandler(self, &W::lblCSSLink1_MouseDown));

  auto maker = AddVisualControl<Label>(*this, "lblCSSLink11", settings::lblCSSLink11());
  maker->MouseEnter.Attach(BindHandler(self, &W::lblCSSLink11_MouseEnter));
  maker->MouseExit.Attach(BindHandler(self, &W::lblCSSLink11_MouseExit));
  maker->MouseDown.Attach(BindHandler(self, &W::lblCSSLink11_MouseDown));
}

// --- control accessors ---------------------------------------------------------------------

template <class T>
std::shared_ptr<T> Window1::Control(const char* name) {
  return std::dynamic_pointer_cast<T>(ControlByName(name));
}

std::shared_ptr<TabPanel> Window1::TabPanel1() { return Control<TabPanel>("TabPanel1"); }
std::shared_ptr<TextArea> Window1::txtJSOutput() { return Control<TextArea>("txtJSOutput"); }
std::shared_ptr<PushButton> Window1::btnJSSave() { return Control<PushButton>("btnJSSave"); }
std::shared_ptr<PushButton> Window1::btnCSSLoad() { return Control<PushButton>("btnCSSLoad"); }
std::shared_ptr<TextArea> Window1::txtCSSOutput() { return Control<TextArea>("txtCSSOutput"); }
std::shared_ptr<PushButton> Window1::btnCSSSave() { return Control<PushButton>("btnCSSSave"); }
std::shared_ptr<Label> Window1::lblJSLink() { return Control<Label>("lblJSLink"); }
std::shared_ptr<Label> Window1::lblCSSLink() { return Control<Label>("lblCSSLink"); }
std::shared_ptr<PushButton> Window1::btnJSLoad() { return Control<PushButton>("btnJSLoad"); }
std::shared_ptr<Minifier> Window1::Minifier1() { return Control<Minifier>("Minifier1"); }
std::shared_ptr<Timer> Window1::Timer1() { return Control<Timer>("Timer1"); }
std::shared_ptr<Label> Window1::lblCSSLink1() { return Control<Label>("lblCSSLink1"); }
std::shared_ptr<Label> Window1::lblCSSLink11() { return Control<Label>("lblCSSLink11"); }

// --- Open: read a file and start the worker ---------------------------------------------------

void Window1::btnJSLoad_Action(const std::shared_ptr<PushButton>&) {
  LoadFile(NonNil(ftJavaScript::JavaScript(), "the JavaScript file type")->Operator_Convert(),
           MinifyTypeJavaScript);
}

void Window1::btnCSSLoad_Action(const std::shared_ptr<PushButton>&) {
  LoadFile(ftCSS::All(), MinifyTypeCSS);
}

void Window1::LoadFile(const std::string& filter, int32_t kind) {
  auto dialog = std::make_shared<OpenDialog>();
  dialog->SetFilter(filter);
  std::shared_ptr<FolderItem> file = dialog->ShowModal();
  if (IsNull(file)) return;
  if (!file->Exists()) return;
  std::shared_ptr<TextInputStream> stream = TextInputStream::Open(file);
  std::string text = stream->ReadAll();

  // A run still in flight is ended first: were it to complete after the flag is cleared, the
  // next tick would take its stale result for this one's and switch the poll off. Once Kill
  // returns it raises no Complete; it unwinds on its own thread, and the new run begins only
  // after it has ended, so the window never waits for it.
  const std::shared_ptr<Minifier> worker = NonNil(Minifier1(), "Minifier1");
  worker->Kill();

  // Arm the poll before the worker gets its inputs, and give it its inputs before it starts.
  isComplete.store(false, std::memory_order_release);
  NonNil(Timer1(), "Timer1")->SetMode(Timer::kModeMultiple);
  worker->InputText = std::move(text);
  worker->MinifyType = kind;
  worker->Run();
}

// --- Save: write an output area to a file -------------------------------------------------

void Window1::btnJSSave_Action(const std::shared_ptr<PushButton>&) {
  SaveOutput(&Window1::txtJSOutput, ftJavaScript::All());
}

void Window1::btnCSSSave_Action(const std::shared_ptr<PushButton>&) {
  SaveOutput(&Window1::txtCSSOutput, ftCSS::All());
}

void Window1::SaveOutput(OutputArea area, const std::string& filter) {
  if (NonNil((this->*area)(), "the output area")->Text().empty()) return;
  auto dialog = std::make_shared<SaveAsDialog>();
  dialog->SetFilter(filter);
  std::shared_ptr<FolderItem> file = dialog->ShowModal();
  if (IsNull(file)) return;
  std::shared_ptr<TextOutputStream> stream = TextOutputStream::Create(file);
  // The text as the area holds it now, after the dialog, not as it was tested above.
  stream->Write(NonNil((this->*area)(), "the output area")->Text());
  stream->Flush();
  stream->Close();
}

// --- the result hand-over ----------------------------------------------------------------------

// Runs on the worker's thread: it may touch nothing but the flag.
void Window1::Minifier1_Complete(const std::shared_ptr<Minifier>&) {
  isComplete.store(true, std::memory_order_release);
}

// The area takes the result's buffer itself, so however long the text, the tick copies none
// of it.
void Window1::Timer1_Action(const std::shared_ptr<Timer>& sender) {
  if (!isComplete.load(std::memory_order_acquire)) return;
  const std::shared_ptr<Minifier> worker = NonNil(Minifier1(), "Minifier1");
  switch (worker->MinifyType.load()) {
    case MinifyTypeJavaScript:
      NonNil(txtJSOutput(), "txtJSOutput")->SetText(worker->Result.Share());
      break;
    case MinifyTypeCSS:
      NonNil(txtCSSOutput(), "txtCSSOutput")->SetText(worker->Result.Share());
      break;
    default:
      break;
  }
  NonNil(sender, "the timer")->SetMode(Timer::kModeOff);
}

// --- the link labels ---------------------------------------------------------------------------

void Window1::PointAtLink() { SetMouseCursor(System().Cursors().FingerPointer); }
void Window1::StopPointingAtLink() { SetMouseCursor(System().Cursors().StandardPointer); }

void Window1::lblJSLink_MouseEnter(const std::shared_ptr<Label>&) { PointAtLink(); }
void Window1::lblJSLink_MouseExit(const std::shared_ptr<Label>&) { StopPointingAtLink(); }
bool Window1::lblJSLink_MouseDown(const std::shared_ptr<Label>&, int32_t, int32_t) {
  ShowURL(JSServicePageURL);
  return false;
}

void Window1::lblCSSLink_MouseEnter(const std::shared_ptr<Label>&) { PointAtLink(); }
void Window1::lblCSSLink_MouseExit(const std::shared_ptr<Label>&) { StopPointingAtLink(); }
bool Window1::lblCSSLink_MouseDown(const std::shared_ptr<Label>&, int32_t, int32_t) {
  ShowURL(CSSServicePageURL);
  return false;
}

void Window1::lblCSSLink1_MouseEnter(const std::shared_ptr<Label>&) { PointAtLink(); }
void Window1::lblCSSLink1_MouseExit(const std::shared_ptr<Label>&) { StopPointingAtLink(); }
bool Window1::lblCSSLink1_MouseDown(const std::shared_ptr<Label>&, int32_t, int32_t) {
  ShowURL(AuthorPageURL);
  return false;
}

void Window1::lblCSSLink11_MouseEnter(const std::shared_ptr<Label>&) { PointAtLink(); }
void Window1::lblCSSLink11_MouseExit(const std::shared_ptr<Label>&) { StopPointingAtLink(); }
bool Window1::lblCSSLink11_MouseDown(const std::shared_ptr<Label>&, int32_t, int32_t) {
  ShowURL(MakerPageURL);
  return false;
}

// --- menu-item accessors ---------------------------------------------------------------------

template <class T>
std::shared_ptr<T> Window1::MenuItemNamed(const char* name) {
  return std::dynamic_pointer_cast<T>(NonNil(MenuBar(), "the window's menu bar")->Lookup(name));
}

std::shared_ptr<MenuItem> Window1::EditMenu() { return MenuItemNamed<MenuItem>("EditMenu"); }
std::shared_ptr<MenuItem> Window1::EditSelectAll() {
  return MenuItemNamed<MenuItem>("EditSelectAll");
}
std::shared_ptr<MenuItem> Window1::EditSeparator2() {
  return MenuItemNamed<MenuItem>("EditSeparator2");
}
std::shared_ptr<MenuItem> Window1::EditClear() { return MenuItemNamed<MenuItem>("EditClear"); }
std::shared_ptr<MenuItem> Window1::EditPaste() { return MenuItemNamed<MenuItem>("EditPaste"); }
std::shared_ptr<MenuItem> Window1::EditCopy() { return MenuItemNamed<MenuItem>("EditCopy"); }
std::shared_ptr<MenuItem> Window1::EditCut() { return MenuItemNamed<MenuItem>("EditCut"); }
std::shared_ptr<MenuItem> Window1::EditSeparator1() {
  return MenuItemNamed<MenuItem>("EditSeparator1");
}
std::shared_ptr<MenuItem> Window1::EditUndo() { return MenuItemNamed<MenuItem>("EditUndo"); }
std::shared_ptr<MenuItem> Window1::FileMenu() { return MenuItemNamed<MenuItem>("FileMenu"); }
std::shared_ptr<QuitMenuItem> Window1::FileQuit() {
  return MenuItemNamed<QuitMenuItem>("FileQuit");
}

// --- the accessor of the window's instance --------------------------------------------------

std::shared_ptr<class Window1> Window1() {
  auto existing = std::dynamic_pointer_cast<class Window1>(GetImplicitWindow("Window1.Window1"));
  if (existing) return existing;
  auto window = std::make_shared<class Window1>();
  window->Constructor();
  return window;
}
