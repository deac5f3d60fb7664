// The program's beginning and end: from the entry point through the start-up chain and the
// event loop to the release of what the program holds at module level.
#pragma once

#include <exception>

// The whole run: runtime up, classes registered, Main, module state released, runtime down.
// Returns the runtime's exit status.
int RunProgram(int argc, char** argv);

void RegisterProgramClasses();
void Main();
void EarlyStartup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void LateStartup();
void MakeDefaultView();
// Shutdown: the platform's module-level state first, then the menu bar, the JavaScript type,
// the CSS type.
void ReleaseModuleState();

// The exception helper installed at start-up: calls routine(argument) and returns the
// RuntimeException that escaped it, or null; anything else passes on.
std::exception_ptr CallFunctionWithExceptionHandling(void (*routine)(void*), void* argument);
