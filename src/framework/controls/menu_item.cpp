#include "framework/controls/menu_item.h"

#include <utility>

#include "framework/core/exceptions.h"
#include "framework/runtime/runtime.h"

const ClassInfo& MenuItem::StaticClass() {
  static const ClassInfo info("MenuItem", &Object::StaticClass());
  return info;
}

MenuItem::MenuItem() = default;

void MenuItem::Constructor() { CheckMainThread("MenuItem.Constructor"); }

std::string MenuItem::Name() const {
  CheckMainThread("MenuItem.Name");
  return name_;
}

void MenuItem::SetName(const std::string& value) {
  CheckMainThread("MenuItem.Name");
  name_ = value;
}

std::string MenuItem::Text() const {
  CheckMainThread("MenuItem.Text");
  return text_;
}

void MenuItem::SetText(const std::string& value) {
  CheckMainThread("MenuItem.Text");
  text_ = value;
}

std::string MenuItem::KeyboardShortcut() const {
  CheckMainThread("MenuItem.KeyboardShortcut");
  return shortcut_;
}

void MenuItem::SetKeyboardShortcut(const std::string& value) {
  CheckMainThread("MenuItem.KeyboardShortcut");
  shortcut_ = value;
}

bool MenuItem::AutoEnable() const {
  CheckMainThread("MenuItem.AutoEnable");
  return auto_enable_;
}

void MenuItem::SetAutoEnable(bool value) {
  CheckMainThread("MenuItem.AutoEnable");
  auto_enable_ = value;
}

void MenuItem::Append(std::shared_ptr<MenuItem> item) {
  CheckMainThread("MenuItem.Append");
  if (!item)
    throw NilObjectException("cannot append to menu item \"" + name_ + "\": the item is nil");
  // A tree that holds itself would make Lookup endless and never be freed.
  if (item->Holds(*this)) {
    throw RuntimeException("cannot append menu item \"" + item->name_ + "\" to \"" + name_ +
                           "\": it is that item or holds it");
  }
  children_.push_back(std::move(item));
}

std::shared_ptr<MenuItem> MenuItem::Child(std::string_view name) const {
  CheckMainThread("MenuItem.Child");
  for (const std::shared_ptr<MenuItem>& child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

// Depth first: each child, then what that child holds, before the next child.
std::shared_ptr<MenuItem> MenuItem::Lookup(std::string_view name) const {
  CheckMainThread("MenuItem.Lookup");
  for (const std::shared_ptr<MenuItem>& child : children_) {
    if (child->name_ == name) return child;
    if (std::shared_ptr<MenuItem> found = child->Lookup(name)) return found;
  }
  return nullptr;
}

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
  if (index >= children_.size()) {
    throw RuntimeException("menu item \"" + name_ + "\" has " + std::to_string(children_.size()) +
                           " items; there is no item " + std::to_string(index));
  }
  return children_[index];
}
