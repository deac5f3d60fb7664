// The registration of the platform's own classes, made before the program registers its own.
// It names the classes of the windows and controls, so it comes with the desktop half.
#pragma once

void RegisterPlatformClasses();
