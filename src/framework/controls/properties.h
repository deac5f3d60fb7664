// How a window, a control or a menu item says each of its properties once. The class lists them
// in a macro of rows, one row a property, each row one of four kinds:
//
//   SETTING(Type, Name, initial, after)  a designed setting, a field of the class's Settings:
//                                        Name() returns it; SetName() stores it, then calls
//                                        `after` on the toolkit side; when `after` refuses the
//                                        value (throws), the setting keeps the one it had
//   STORED(Type, Name, initial)          a designed setting held for the program to read;
//                                        nothing acts on it
//   OWN(Type, Name)                      a designed setting whose storage and accessors the
//                                        class writes out by hand (the box, a text area's text)
//   PLAIN(Type, Name, initial)           held and read like STORED, but set only from code: no
//                                        settings record carries it
//
// Every row gives the accessors `Type Name() const` and `void SetName(Type value)` (a string
// goes by const reference), and every row but a PLAIN one is an entry of the class's property
// table, through which a settings record sets it (SetProperties). A record holds the types
// int32_t, bool, Color and std::string.
//
// The class's header expands its list into the fields of its Settings (PROPERTY_FIELDS) and the
// declarations of its accessors (PROPERTY_DECLARATIONS); its source file expands it into the
// accessors' definitions and the property table (framework/controls/property_definitions.h).
#pragma once

#include <string>
#include <type_traits>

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
#define STORED_ACCESSORS(Type, Name, initial) PROPERTY_ACCESSORS(Type, Name)
#define SKIP_OWN(Type, Name)
#define SKIP_PLAIN(Type, Name, initial)

#define PROPERTY_FIELDS(LIST) LIST(SETTING_FIELD, PROPERTY_FIELD, SKIP_OWN, PROPERTY_FIELD)
#define PROPERTY_DECLARATIONS(LIST) \
  LIST(SETTING_ACCESSORS, STORED_ACCESSORS, PROPERTY_ACCESSORS, STORED_ACCESSORS)
