// Where controls sit: window coordinates on the window and on a tab page, edge locks when the
// window is resized, pages that show only with their tab, and the keyboard focus order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/controls/edge_layout.h"
#include "framework/controls/label.h"
#include "framework/controls/push_button.h"
#include "framework/controls/tab_panel.h"
#include "framework/controls/text_area.h"
#include "framework/qt/desktop_test_support.h"
#include "framework/qt/runtime/native.h"

// GoogleTest prints a failed EdgeBox comparison through this operator. It stands outside the
// unnamed namespace below because argument-dependent lookup from inside GoogleTest would not find
// it there.
std::ostream& operator<<(std::ostream& out, const EdgeBox& b) {
  return out << "{" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << "}";
}

namespace {

using desktop_test::AddBuilt;
using desktop_test::DesktopTest;
using desktop_test::TestWindow;

// One set of locks to try. The text in shows is appended to failure messages, so a failing pass of
// a loop names its combination.
struct LockCase {
  EdgeLocks locks;
  const char* shows;
};

// Every combination of the four locks.
std::vector<LockCase> AllLocks() {
  // The index is a bit mask: 1 for left, 2 for top, 4 for right and 8 for bottom. Entry 5 is
  // therefore 4 + 1, "LR". The order must match the bit tests in the loop, or failures would name
  // the wrong locks.
  static const char* const kNames[] = {"none", "L",  "T",  "LT",  "R",  "LR",  "TR",  "LTR",
                                       "B",    "LB", "TB", "LTB", "RB", "LRB", "TRB", "LTRB"};
  std::vector<LockCase> cases;
  for (int bits = 0; bits < 16; ++bits) {
    cases.push_back(
        {{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0}, kNames[bits]});
  }
  return cases;
}

// A box after its container grew by (dx, dy) without moving, by the locks' rules.
EdgeBox Grown(EdgeBox b, const EdgeLocks& locks, int dx, int dy) {
  // With both sides locked the width takes up the growth; with only the right side locked the box
  // shifts; otherwise it stays, so no lock acts like a left lock. For a box at 20 that is 100 wide
  // and dx = 50, LR gives width 150, R gives left 70, and L or none changes nothing.
  if (locks.left && locks.right) {
    b.width += dx;
  } else if (locks.right) {
    b.left += dx;
  }
  // The vertical rule is the same and independent of the horizontal one, so one box can stretch
  // sideways while it moves down.
  if (locks.top && locks.bottom) {
    b.height += dy;
  } else if (locks.bottom) {
    b.top += dy;
  }
  return b;
}

// This is what the control reports through its own properties. Tests compare it and ShownBox with
// the same expected box, so a property that changes without its widget, or the reverse, is
// noticed.
EdgeBox BoxOf(const RectControl& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// Where the control's widget really is, in the window's content coordinates.
EdgeBox ShownBox(const RectControl& control, const Window& window) {
  QWidget* widget = NativeWidget(control);
  // mapTo adds up the offsets of the parents in between, so a widget on a tab page is measured
  // from the same origin as one directly on the window. The content widget must be an ancestor of
  // the control's widget.
  const QPoint at = widget->mapTo(NativeContent(window), QPoint(0, 0));
  return {at.x(), at.y(), widget->width(), widget->height()};
}

void Place(RectControl& control, const EdgeBox& box, const EdgeLocks& locks) {
  control.SetLeft(box.left);
  control.SetTop(box.top);
  control.SetWidth(box.width);
  control.SetHeight(box.height);
  control.SetLockLeft(locks.left);
  control.SetLockTop(locks.top);
  control.SetLockRight(locks.right);
  control.SetLockBottom(locks.bottom);
}

void PutOnPage(RectControl& control, int page) {
  // The page is set first because SetInitialParent checks it against the panel. Pages count from 1
  // here, while the panel's Value and NativePage count from 0.
  control.SetTabPanelIndex(page);
  control.SetInitialParent("panel");
}

std::shared_ptr<TabPanel> AddPanel(TestWindow& w, const EdgeBox& box, const EdgeLocks& locks) {
  // PutOnPage looks the panel up by this name, so the two strings must stay equal.
  auto panel = AddBuilt<TabPanel>(w, "panel");
  Place(*panel, box, locks);
  // The carriage return separates the tab captions, which gives two pages.
  panel->SetTabDefinition("JavaScript\rCSS");
  return panel;
}

using ControlPlacement = DesktopTest;

}  // namespace

TEST(EdgeLocks, EachCombinationFollowsItsContainer) {
  const EdgeBox control{20, 30, 100, 40};
  const EdgeBox then{0, 0, 400, 300};
  const EdgeBox now{0, 0, 450, 320};
  for (const LockCase& c : AllLocks()) {
    // The container grows from 400 by 300 to 450 by 320, hence 50 and 20. With all four locks the
    // expected box is {20, 30, 150, 60}.
    EXPECT_EQ(FollowContainer(control, then, now, c.locks), Grown(control, c.locks, 50, 20))
        << c.shows;
    // A container that did not change must leave the box exactly as it was, whatever the locks.
    EXPECT_EQ(FollowContainer(control, then, then, c.locks), control) << c.shows << ", unmoved";
  }
}

TEST(EdgeLocks, AControlMovesWithAContainerThatMoves) {
  const EdgeBox control{60, 70, 10, 10};
  const EdgeBox then{50, 50, 100, 100};
  const EdgeBox moved{80, 90, 100, 100};
  for (const LockCase& c : AllLocks()) {
    // The container shifts by (30, 40) at the same size, so the locks have nothing to share out:
    // 60 + 30 = 90 and 70 + 40 = 110 for each combination.
    EXPECT_EQ(FollowContainer(control, then, moved, c.locks), (EdgeBox{90, 110, 10, 10}))
        << c.shows;
  }
}

TEST(EdgeLocks, AStretchedControlNeverGetsANegativeSize) {
  // Both sides shrink by 80, which would take the size from 50 to -30. It stops at 0, and the left
  // and top edges stay put.
  EXPECT_EQ(
      FollowContainer({10, 10, 50, 50}, {0, 0, 100, 100}, {0, 0, 20, 20}, {true, true, true, true}),
      (EdgeBox{10, 10, 0, 0}));
}

TEST_F(ControlPlacement, ControlsFollowTheirLocksOnTheWindowAndOnAPage) {
  // The panel stretches sideways and moves down with the window's bottom edge, so a control on
  // its page follows the panel, not the window.
  const EdgeBox panel_box{10, 10, 380, 250};
  const EdgeLocks panel_locks{true, false, true, true};
  const EdgeBox on_window{20, 270, 100, 20};
  const EdgeBox on_page{20, 60, 100, 30};
  struct Placed {
    std::shared_ptr<PushButton> control;
    LockCase lock;
    bool on_page;
  };
  std::vector<Placed> placed;
  std::shared_ptr<TabPanel> panel;
  auto window = BuildWindow([&](TestWindow& w) {
    panel = AddPanel(w, panel_box, panel_locks);
    int n = 0;
    for (const LockCase& c : AllLocks()) {
      auto on_w = AddBuilt<PushButton>(w, std::string("w") + std::to_string(n));
      Place(*on_w, on_window, c.locks);
      // The number advances only here, so the button on the window and the one on the page get
      // matching names such as w0 and p0.
      auto on_p = AddBuilt<PushButton>(w, std::string("p") + std::to_string(n++));
      Place(*on_p, on_page, c.locks);
      PutOnPage(*on_p, 1);
      placed.push_back({on_w, c, false});
      placed.push_back({on_p, c, true});
    }
  });
  // Checking before the resize shows that setting locks and a parent page did not itself move a
  // control.
  for (const Placed& p : placed) {
    const EdgeBox designed = p.on_page ? on_page : on_window;
    EXPECT_EQ(BoxOf(*p.control), designed) << p.lock.shows;
    EXPECT_EQ(ShownBox(*p.control, *window), designed) << p.lock.shows;
  }

  window->SetWidth(500);
  window->SetHeight(400);
  // Locked left and right, the panel widens from 380 to 480; locked at the bottom but not at the
  // top, it drops from 10 to 110 and keeps its height.
  EXPECT_EQ(BoxOf(*panel), (EdgeBox{10, 110, 480, 250}));
  for (const Placed& p : placed) {
    EdgeBox expected;
    if (p.on_page) {
      // With only the right lock, {20, 60, 100, 30} becomes {120, 60, 100, 30} here and {120, 160,
      // 100, 30} after the next step. A bottom lock changes nothing because the panel's height
      // does not grow.
      expected = Grown(on_page, p.lock.locks, 100, 0);  // the panel keeps its height...
      expected.top += 100;                              // ...and moves down
    } else {
      expected = Grown(on_window, p.lock.locks, 100, 100);
    }
    const char* where = p.on_page ? "on the page" : "on the window";
    EXPECT_EQ(BoxOf(*p.control), expected) << p.lock.shows << " " << where;
    EXPECT_EQ(ShownBox(*p.control, *window), expected) << p.lock.shows << " " << where;
  }

  // Back to the designed size: everything is where it was designed.
  NativeWindow(*window)->resize(400, 300);
  // This resize comes from the native side, the opposite direction to SetWidth above. The boxes
  // below mean nothing unless it arrived, so the test stops here if it did not.
  ASSERT_EQ(window->Width(), 400) << "the user's resize reaches the window";
  for (const Placed& p : placed) {
    EXPECT_EQ(BoxOf(*p.control), p.on_page ? on_page : on_window) << p.lock.shows;
  }
}

TEST_F(ControlPlacement, AControlOnAPageIsPlacedInWindowCoordinates) {
  std::shared_ptr<TextArea> area;
  auto window = BuildWindow([&](TestWindow& w) {
    AddPanel(w, {20, 14, 360, 260}, {});
    area = AddBuilt<TextArea>(w, "area");
    Place(*area, {40, 52, 300, 150}, {});
    PutOnPage(*area, 2);
  });
  auto panel = std::dynamic_pointer_cast<TabPanel>(window->ControlByName("panel"));
  // Page 2 in PutOnPage is the native page at index 1.
  EXPECT_EQ(NativeWidget(*area)->parentWidget(), NativePage(*panel, 1));
  panel->SetValue(1);
  EXPECT_EQ(ShownBox(*area, *window), (EdgeBox{40, 52, 300, 150}));
  EXPECT_EQ(area->Left(), 40);
  EXPECT_EQ(area->Top(), 52);

  area->SetInitialParent("");
  // Taking the control off its page changes the widget's parent, and with it the origin of its
  // native position, yet its place in the window must stay the same.
  EXPECT_EQ(NativeWidget(*area)->parentWidget(), NativeContent(*window)) << "back on the window";
  EXPECT_EQ(ShownBox(*area, *window), (EdgeBox{40, 52, 300, 150}));
}

TEST_F(ControlPlacement, APageShowsItsControlsOnlyWhileItsTabIsSelected) {
  std::shared_ptr<PushButton> first, second, free;
  std::shared_ptr<TabPanel> panel;
  BuildWindow([&](TestWindow& w) {
    panel = AddPanel(w, {10, 10, 300, 200}, {});
    first = AddBuilt<PushButton>(w, "first");
    PutOnPage(*first, 1);
    second = AddBuilt<PushButton>(w, "second");
    PutOnPage(*second, 2);
    free = AddBuilt<PushButton>(w, "free");
  });
  EXPECT_EQ(panel->PanelCount(), 2);
  EXPECT_EQ(NativeTabBar(*panel)->tabText(0), "JavaScript");
  EXPECT_EQ(NativeTabBar(*panel)->tabText(1), "CSS");
  // Value counts tabs from 0, so the first tab is selected at the start and the controls put on
  // page 1 show.
  EXPECT_EQ(panel->Value(), 0);
  EXPECT_TRUE(first->IsShown());
  EXPECT_FALSE(second->IsShown());
  EXPECT_TRUE(free->IsShown());

  panel->SetValue(1);
  EXPECT_FALSE(first->IsShown());
  EXPECT_TRUE(second->IsShown());
  EXPECT_TRUE(free->IsShown());

  NativeTabBar(*panel)->setCurrentIndex(0);  // as a click on the first tab
  EXPECT_EQ(panel->Value(), 0);
  EXPECT_TRUE(first->IsShown());
  EXPECT_FALSE(second->IsShown());

  // Two tabs allow the values 0 and 1. A refused value must also leave the old selection in place.
  EXPECT_THROW(panel->SetValue(2), RuntimeException);
  EXPECT_EQ(panel->Value(), 0);
}

TEST_F(ControlPlacement, AnInitialParentMustBeATabPanelWithThatPage) {
  BuildWindow([&](TestWindow& w) {
    AddPanel(w, {10, 10, 300, 200}, {});
    auto button = AddBuilt<PushButton>(w, "button");
    auto label = AddBuilt<Label>(w, "label");
    button->SetTabPanelIndex(1);
    // An unknown name and the name of a control that is no tab panel fail alike, with
    // NilObjectException. A page the panel lacks is a different error, tested last.
    EXPECT_THROW(button->SetInitialParent("TabPanel9"), NilObjectException);
    EXPECT_THROW(button->SetInitialParent("label"), NilObjectException);
    // Setting the page alone is accepted, since no panel is known yet to check it against; the
    // error comes from SetInitialParent.
    button->SetTabPanelIndex(3);
    EXPECT_THROW(button->SetInitialParent("panel"), RuntimeException);
  });
}

TEST_F(ControlPlacement, KeyboardFocusFollowsTabIndexAndSkipsControlsWithoutTabStop) {
  std::vector<std::shared_ptr<RectControl>> made;
  BuildWindow([&](TestWindow& w) {
    const int kTabIndexes[] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
      auto button = AddBuilt<PushButton>(w, "b" + std::to_string(i));
      button->SetTabIndex(kTabIndexes[i]);
      made.push_back(button);
    }
    auto area = AddBuilt<TextArea>(w, "area");
    area->SetTabIndex(2);  // ties keep the order of making: after b2
    made.push_back(area);
    auto skipped = AddBuilt<PushButton>(w, "skipped");
    skipped->SetTabIndex(1);
    skipped->SetTabStop(false);
    made.push_back(skipped);
  });
  EXPECT_EQ(NativeWidget(*made[5])->focusPolicy(), Qt::NoFocus);

  // Sorted by tab index this is b3 (0), b1 (1), b2 (2), area (2), b0 (3).
  std::vector<QWidget*> expected = {NativeWidget(*made[3]), NativeWidget(*made[1]),
                                    NativeWidget(*made[2]), NativeWidget(*made[4]),
                                    NativeWidget(*made[0])};
  std::vector<QWidget*> chain;
  QWidget* at = expected[0];
  // Qt's focus chain is a ring that can hold other widgets too, so those are passed over. The walk
  // ends back at the start or once five are found. The skipped button is passed over as well,
  // which is why its focus policy is checked separately above.
  do {
    if (std::find(expected.begin(), expected.end(), at) != expected.end()) chain.push_back(at);
    at = at->nextInFocusChain();
  } while (at != expected[0] && chain.size() < expected.size());
  EXPECT_EQ(chain, expected);
}

TEST_F(ControlPlacement, FontsComeFromTheirSettings) {
  std::shared_ptr<Label> label;
  std::shared_ptr<PushButton> button;
  BuildWindow([&](TestWindow& w) {
    label = AddBuilt<Label>(w, "label");
    label->SetTextFont("System");
    label->SetUnderline(true);
    button = AddBuilt<PushButton>(w, "button");
    button->SetBold(true);
    button->SetItalic(true);
  });
  const QFont label_font = NativeWidget(*label)->font();
  // The font name "System" stands for the application's own font, and a label given no size takes
  // the application's size too.
  EXPECT_EQ(label_font.family(), QApplication::font().family());
  EXPECT_EQ(label_font.pointSizeF(), QApplication::font().pointSizeF());
  EXPECT_TRUE(label_font.underline());
  EXPECT_FALSE(label_font.bold());
  EXPECT_TRUE(NativeWidget(*button)->font().bold());
  EXPECT_TRUE(NativeWidget(*button)->font().italic());
}

TEST_F(ControlPlacement, AControlNeedsAWindowToBeBuilt) {
  auto button = std::make_shared<PushButton>();
  // Constructor is called directly here, with no window given to the button. It must throw and
  // leave no native widget behind, and IsShown must still be callable.
  EXPECT_THROW(button->Constructor(), NilObjectException);
  EXPECT_EQ(NativeWidget(*button), nullptr);
  EXPECT_FALSE(button->IsShown());
}
