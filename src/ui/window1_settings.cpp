/*
 * Builds the designed settings of the window and its controls as byte strings, which window1.cpp
 * applies with SetProperties: Layout takes the window's, CreateControls0 the rest. Visual controls
 * start from a shared run of entries, and the helpers for output areas, buttons and link labels
 * append what their kind needs. Each public function keeps its record in a function-local static,
 * so it is built once, at the first call, and callers get a reference to that same string from
 * then on.
 */
#include "ui/window1_settings.h"

#include "framework/core/settings_record.h"

namespace window1_settings {
namespace {

// Channels are given as red, green, blue, so kBlue sets only the third.
constexpr Color kBlack{0x00, 0x00, 0x00};
constexpr Color kWhite{0xFF, 0xFF, 0xFF};
constexpr Color kBlue{0x00, 0x00, 0xFF};

// Filled positionally by every caller, so the field order is part of the contract: swapping two
// integers or two lock flags still compiles and silently moves or re-anchors a control.
struct Place {
  int32_t left, top, width, height;
  bool lock_left, lock_top, lock_right, lock_bottom;
  // tab_panel_index is 1 for the JavaScript page, 2 for the CSS page and 0 for what sits on
  // neither. tab_index repeats between pages (both output areas have 3), so it does not identify a
  // control.
  int32_t tab_panel_index, tab_index;
};

// The opening entries every visual control's record shares: name, index, place, locks.
Record ControlStart(const char* name, const Place& p) {
  Record r;
  // The same string is registered in CreateControls0 and looked up by the accessors in
  // window1.cpp, so a rename has to reach all of them.
  r.String("Name", name)
      .Int32("Index", kLowestInt32)
      .Int32("Left", p.left)
      .Int32("Top", p.top)
      .Int32("Width", p.width)
      .Int32("Height", p.height)
      .Boolean("LockLeft", p.lock_left)
      .Boolean("LockTop", p.lock_top)
      .Boolean("LockRight", p.lock_right)
      .Boolean("LockBottom", p.lock_bottom)
      .Int32("TabPanelIndex", p.tab_panel_index)
      .Int32("TabIndex", p.tab_index);
  // Returns the local itself, not the chain's reference, so that the record can be moved out
  // instead of copied.
  return r;
}

// Appends to the caller's record and hands back the same object, so a caller can continue the
// chain and later read everything from its own `r`.
Record& PlainFont(Record& r, bool underline) {
  return r.String("TextFont", "System")
      .Boolean("Bold", false)
      .Boolean("Italic", false)
      .Boolean("Underline", underline);
}

// Both areas share one rectangle and differ only in name and page. It spans 40 to 560 across and
// ends at 52 + 242 = 294, 12 above the buttons at 306.
std::string OutputArea(const char* name, int32_t tab_panel_index) {
  Record r = ControlStart(name, {40, 52, 520, 242, true, true, false, false, tab_panel_index, 3});
  r.Boolean("TabStop", true)
      .Boolean("Border", true)
      .Boolean("Multiline", true)
      .Boolean("ScrollbarHorizontal", false)
      .Boolean("ScrollbarVertical", true)
      .Boolean("Styled", true)
      .Boolean("UseFocusRing", true)
      .Colour("TextColor", kBlack)
      .Colour("BackColor", kWhite)
      .Boolean("Enabled", true)
      .String("Format", "")
      .Boolean("Visible", true)
      .String("HelpTag", "")
      .Boolean("AutoDeactivate", true)
      .Boolean("HideSelection", true);
  PlainFont(r, false)
      .String("Text", "")
      .String("Mask", "")
      .Boolean("ReadOnly", true)
      .Int32("LimitText", 0)
      .Boolean("AcceptTabs", false)
      .Int32("Alignment", 0)
      .Boolean("AutomaticallyCheckSpelling", true)
      .String("DataSource", "")
      .String("DataField", "")
      .String("InitialParent", "TabPanel1");
  return r.Bytes();
}

std::string Button(const char* name, const Place& place, const char* caption) {
  Record r = ControlStart(name, place);
  r.Boolean("TabStop", true)
      .String("Caption", caption)
      .Boolean("Default", true)
      .Boolean("Cancel", false)
      .Boolean("Enabled", true)
      .Boolean("Visible", true)
      .String("HelpTag", "")
      .Boolean("AutoDeactivate", true)
      .Int32("ButtonStyle", 0);
  PlainFont(r, false).String("InitialParent", "TabPanel1");
  return r.Bytes();
}

// Blue, underlined text only makes the label look like a link; the pointer change and the opening
// of the page come from the mouse handlers attached in CreateControls0.
std::string LinkLabel(const char* name, const Place& place, const char* text,
                      const char* initial_parent) {
  Record r = ControlStart(name, place);
  r.String("Text", text)
      .Int32("TextAlign", 1)
      .Colour("TextColor", kBlue)
      .Boolean("Multiline", false)
      .Boolean("Enabled", true)
      .Boolean("Visible", true)
      .Boolean("Selectable", false)
      .Boolean("Transparent", true)
      .String("HelpTag", "")
      .Boolean("AutoDeactivate", true);
  PlainFont(r, true)
      .String("DataSource", "")
      .String("DataField", "")
      .String("InitialParent", initial_parent);
  return r.Bytes();
}

}  // namespace

const std::string& Window1() {
  // The temporary Record lives until the end of this statement, which is long enough because the
  // static string keeps its own bytes.
  static const std::string record = Record()
                                        .Int32("Placement", 0)
                                        .Int32("Width", 600)
                                        .Int32("Height", 428)
                                        .Int32("MinWidth", 64)
                                        .Int32("MinHeight", 64)
                                        .Int32("MaxWidth", 32000)
                                        .Int32("MaxHeight", 32000)
                                        .Int32("Frame", 0)
                                        .Boolean("Composite", false)
                                        .Boolean("HasBackColor", false)
                                        .Colour("BackColor", kWhite)
                                        .String("Title", "Pressling")
                                        .Boolean("Visible", true)
                                        .Boolean("FullScreen", false)
                                        .Boolean("MenuBarVisible", true)
                                        .Boolean("CloseButton", true)
                                        .Boolean("Resizeable", true)
                                        .Boolean("LiveResize", true)
                                        .Boolean("MaximizeButton", true)
                                        .Boolean("MinimizeButton", true)
                                        .Boolean("FullScreenButton", false)
                                        .Int32("MacProcID", 0)
                                        .Bytes();
  return record;
}

const std::string& TabPanel1() {
  // A lambda, called on the spot, because this record takes several statements while a static
  // needs a single initializing expression.
  static const std::string record = [] {
    Record r = ControlStart("TabPanel1", {20, 14, 560, 366, true, true, true, false, 0, 0});
    r.Boolean("TabStop", true)
        .String("TabDefinition", "JavaScript\rCSS")
        .Boolean("SmallTabs", false)
        .Int32("Value", 0)
        .Boolean("Visible", true)
        .String("HelpTag", "")
        .Boolean("AutoDeactivate", true)
        .Boolean("Enabled", true);
    PlainFont(r, false).String("InitialParent", "");
    return r.Bytes();
  }();
  return record;
}

const std::string& txtJSOutput() {
  static const std::string record = OutputArea("txtJSOutput", 1);
  return record;
}

const std::string& txtCSSOutput() {
  static const std::string record = OutputArea("txtCSSOutput", 2);
  return record;
}

const std::string& btnJSLoad() {
  static const std::string record =
      Button("btnJSLoad", {40, 306, 68, 22, true, false, false, true, 1, 8}, "Open");
  return record;
}

const std::string& btnJSSave() {
  // Left 492 plus width 68 gives 560, the right edge of the output area above.
  static const std::string record =
      Button("btnJSSave", {492, 306, 68, 22, false, false, true, true, 1, 6}, "Save");
  return record;
}

const std::string& btnCSSLoad() {
  static const std::string record =
      Button("btnCSSLoad", {40, 306, 68, 22, true, true, false, false, 2, 2}, "Open");
  return record;
}

const std::string& btnCSSSave() {
  static const std::string record =
      Button("btnCSSSave", {492, 306, 68, 22, false, false, true, true, 2, 5}, "Save");
  return record;
}

const std::string& lblJSLink() {
  static const std::string record =
      LinkLabel("lblJSLink", {40, 340, 520, 20, true, true, true, false, 1, 7},
                "Uses the Closure Compiler Service (Click here for more information)", "TabPanel1");
  return record;
}

const std::string& lblCSSLink() {
  static const std::string record =
      LinkLabel("lblCSSLink", {40, 340, 520, 20, true, true, false, false, 2, 7},
                "Uses the CSSMinify API (Click here for more information)", "TabPanel1");
  return record;
}

// Belongs to no page, despite its name: it stands at 392, 12 below the panel's bottom edge (14 +
// 366 = 380), and stays visible whichever page is shown.
const std::string& lblCSSLink1() {
  static const std::string record = LinkLabel(
      "lblCSSLink1", {20, 392, 277, 20, true, true, false, false, 0, 1}, "Tobren V. Quillane", "");
  return record;
}

const std::string& lblCSSLink11() {
  // The first credit label ends at 20 + 277 = 297; a gap of 6 gives 303, and 303 + 277 = 580 meets
  // the panel's right edge.
  static const std::string record =
      LinkLabel("lblCSSLink11", {303, 392, 277, 20, true, true, false, false, 0, 2},
                "QuillaneTECH Consulting", "");
  return record;
}

const std::string& Minifier1() {
  static const std::string record =
      Record().Int32("Priority", 5).Int32("StackSize", 0).Int32("MinifyType", 0).Bytes();
  return record;
}

const std::string& Timer1() {
  // LoadFile changes the mode when it starts a run, and Timer1_Action switches the timer off after
  // taking the result. Neither touches Period, so this value governs every poll.
  static const std::string record = Record().Int32("Mode", 0).Int32("Period", 1000).Bytes();
  return record;
}

}  // namespace window1_settings
