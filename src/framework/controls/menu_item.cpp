/*
 * Keeps a menu as a tree whose items hold their children through shared pointers, in the order of
 * appending. Append alone changes a child list, and it refuses cycles, so the recursion in Lookup
 * and Holds ends. Child, Lookup and Item hand out shared pointers to the same items, not copies.
 */
#include "framework/controls/menu_item.h"

#include <utility>

#include "framework/controls/property_definitions.h"
#include "framework/core/exceptions.h"
#include "framework/runtime/runtime.h"

// The rows are all PLAIN, so this class's property table is empty.
DEFINE_CLASS_INFO(MenuItem, Object, MENU_ITEM_PROPERTIES)

#define MENU_ITEM_PLAIN(Type, Name, initial) DEFINE_PLAIN_ACCESSORS(MenuItem, Type, Name)
MENU_ITEM_PROPERTIES(SKIP_SETTING, SKIP_OWN, MENU_ITEM_PLAIN)

MenuItem::MenuItem() = default;

void MenuItem::Constructor() { CheckMainThread("MenuItem.Constructor"); }

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
  CheckMainThread("MenuItem.Append");
  if (!item)
    throw NilObjectException("cannot append to menu item \"" + settings_.Name +
                             "\": the item is nil");
  // A tree that holds itself would make Lookup endless and never be freed.
  if (item->Holds(*this)) {
    // With A already holding B, B.Append(A) stops here, because A->Holds(B) is true.
    throw RuntimeException("cannot append menu item \"" + item->settings_.Name + "\" to \"" +
                           settings_.Name + "\": it is that item or holds it");
  }
  children_.push_back(std::move(item));
}

std::shared_ptr<MenuItem> MenuItem::Child(std::string_view name) const {
  CheckMainThread("MenuItem.Child");
  for (const std::shared_ptr<MenuItem>& child : children_) {
    if (child->settings_.Name == name) return child;
  }
  return nullptr;
}

// Depth first: each child, then what that child holds, before the next child.
std::shared_ptr<MenuItem> MenuItem::Lookup(std::string_view name) const {
  CheckMainThread("MenuItem.Lookup");
  for (const std::shared_ptr<MenuItem>& child : children_) {
    // Names need not be unique and start empty, so the first match in this order wins.
    if (child->settings_.Name == name) return child;
    if (std::shared_ptr<MenuItem> found = child->Lookup(name)) return found;
  }
  return nullptr;
}

// Starts with the item itself, which is how Append also refuses adding an item to itself.
bool MenuItem::Holds(const MenuItem& sought) const {
  if (this == &sought) return true;
  for (const std::shared_ptr<MenuItem>& child : children_) {
    if (child->Holds(sought)) return true;
  }
  return false;
}

size_t MenuItem::Count() const {
  CheckMainThread("MenuItem.Count");
  return children_.size();
}

std::shared_ptr<MenuItem> MenuItem::Item(size_t index) const {
  CheckMainThread("MenuItem.Item");
  // The index is 0-based: three children allow 0 to 2, and an item without children refuses every
  // index.
  if (index >= children_.size()) {
    throw RuntimeException("menu item \"" + settings_.Name + "\" has " +
                           std::to_string(children_.size()) + " items; there is no item " +
                           std::to_string(index));
  }
  return children_[index];
}
