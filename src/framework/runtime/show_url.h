// Opens an address in the user's default browser; reports no failure.
#pragma once

#include <string>

void ShowURL(const std::string& url);
