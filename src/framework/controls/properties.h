// How a window, a control or a menu item says each of its properties once. The class lists them
// in a macro of rows, one row a property, each row one of three kinds:
//
//   SETTING(Type, Name, initial, after)  a designed setting, a field of the class's Settings:
//                                        Name() returns it; SetName() stores it, then calls
//                                        `after` on the class's toolkit side (StoredOnly: the
//                                        setting is held for the program to read and nothing
//                                        acts on it); when `after` refuses the value (throws),
//                                        the setting keeps the one it had
//   OWN(Type, Name)                      a designed setting that the class holds and whose
//                                        accessors it writes out by hand (the box, the text of a
//                                        text area)
//   PLAIN(Type, Name, initial)           a field of Settings, which SetName() only stores; it is
//                                        set from code, no settings record carries it
//
// Every row gives the accessors `Type Name() const` and `void SetName(Type value)` (a string
// goes by const reference), and every row but a PLAIN one is an entry of the class's property
// table, through which a settings record sets it (SetProperties). A record holds the types
// int32_t, bool, Color and std::string.
//
// In the public part of the class, PROPERTY_CLASS_MEMBERS(LIST) declares the class's Settings,
// its StaticClass (Subclass, core/object.h, gives its Class) and the accessors; the class holds a
// `Settings settings_`. Its source file defines the ClassInfo and the accessors
// (property_definitions.h).
#pragma once

#include <string>
#include <type_traits>

#include "framework/core/object.h"

// A property's value as its accessors take and give it: a string by const reference, the rest
// by value.
template <class T>
using ValueRef = std::conditional_t<std::is_same_v<T, std::string>, const std::string&, T>;

#define PROPERTY_FIELD(Type, Name, initial) Type Name = initial;
#define PROPERTY_ACCESSORS(Type, Name) \
  ValueRef<Type> Name() const;         \
  void Set##Name(ValueRef<Type> value);

// The same for a row of each kind, and nothing for a row of another.
#define SETTING_FIELD(Type, Name, initial, after) PROPERTY_FIELD(Type, Name, initial)
#define SETTING_ACCESSORS(Type, Name, initial, after) PROPERTY_ACCESSORS(Type, Name)
#define PLAIN_ACCESSORS(Type, Name, initial) PROPERTY_ACCESSORS(Type, Name)
#define SKIP_SETTING(Type, Name, initial, after)
#define SKIP_OWN(Type, Name)
#define SKIP_PLAIN(Type, Name, initial)

#define PROPERTY_CLASS_MEMBERS(LIST)              \
  struct Settings {                               \
    LIST(SETTING_FIELD, SKIP_OWN, PROPERTY_FIELD) \
  };                                              \
  static const ClassInfo& StaticClass();          \
  LIST(SETTING_ACCESSORS, PROPERTY_ACCESSORS, PLAIN_ACCESSORS)
