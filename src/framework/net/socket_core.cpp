/*
 * Links SocketCore's class record to Object's, built on first use.
 */
#include "framework/net/socket_core.h"

const ClassInfo& SocketCore::StaticClass() {
  static const ClassInfo info("SocketCore", &Object::StaticClass());
  return info;
}
