// A menu item; the root of a menu tree is a MenuBar, its children the menus, theirs the items.
// Every operation refuses a thread other than the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/object.h"

class MenuItem : public Object {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  MenuItem();
  void Constructor();

  std::string Name() const;
  void SetName(const std::string& value);
  // The caption; "&" marks the access key, and "-" makes a separator.
  std::string Text() const;
  void SetText(const std::string& value);
  // "Cmd+Q" and the like; "Cmd" is Ctrl here.
  std::string KeyboardShortcut() const;
  void SetKeyboardShortcut(const std::string& value);
  bool AutoEnable() const;
  void SetAutoEnable(bool value);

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

  std::string name_;
  std::string text_;
  std::string shortcut_;
  bool auto_enable_ = false;
  std::vector<std::shared_ptr<MenuItem>> children_;
};
