// The ways an exchange with a service can end, each scripted once: the good replies, and one
// failure for each way a reply can go wrong, with what the client must make of it. The
// socket's tests and the worker's tests both run the whole table.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/scripted_server.h"

struct ExchangeCase {
  const char* shows;
  ScriptedServer::Script script;
  // The failure comes only once nothing has moved for the idle time-out, which the test
  // brings about by moving the platform clock (MoveClockUntil) once the script has sent its
  // reply. Every other case ends at once, with the clock standing still.
  bool needs_idle_time_out;
  bool fails;
  std::string content;  // what a good reply delivers
  int error_code;       // what a failure raises: the system's error number...
  std::string what;     // ...and what happened, the words after "<host>: "
};

std::vector<ExchangeCase> ExchangeCases();

// Moves the platform clock past the idle time-out, again and again, until `happened` returns
// true (it is given a short time to wait each round); false when kDeadline passes first. A
// move counts only once the client has taken in what was sent to it, so one may not be
// enough.
bool MoveClockUntil(const std::function<bool(std::chrono::milliseconds)>& happened);
