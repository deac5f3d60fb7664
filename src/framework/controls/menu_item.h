// A menu item; the root of a menu tree is a MenuBar, its children the menus, theirs the items.
// Every operation refuses a thread other than the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/controls/properties.h"
#include "framework/core/object.h"

// A menu item's properties, rows as properties.h reads them. Text is the caption: "&" marks the
// access key, and "-" makes a separator. KeyboardShortcut is "Cmd+Q" and the like; "Cmd" is
// Ctrl here.
#define MENU_ITEM_PROPERTIES(SETTING, OWN, PLAIN) \
  PLAIN(std::string, Name, "")                    \
  PLAIN(std::string, Text, "")                    \
  PLAIN(std::string, KeyboardShortcut, "")        \
  PLAIN(bool, AutoEnable, false)

class MenuItem : public Subclass<MenuItem, Object> {
 public:
  PROPERTY_CLASS_MEMBERS(MENU_ITEM_PROPERTIES)

  MenuItem();
  void Constructor();

  void Append(std::shared_ptr<MenuItem> item);
  // The child with this Name, or null.
  std::shared_ptr<MenuItem> Child(std::string_view name) const;
  // The item with this Name anywhere below this one, or null.
  std::shared_ptr<MenuItem> Lookup(std::string_view name) const;
  size_t Count() const;
  std::shared_ptr<MenuItem> Item(size_t index) const;

  // What choosing the item does; the base does nothing of its own.
  virtual void Action() {}

 private:
  // True when this item is `sought` or holds it somewhere below.
  bool Holds(const MenuItem& sought) const;

  Settings settings_;
  std::vector<std::shared_ptr<MenuItem>> children_;
};
