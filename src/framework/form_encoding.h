// The body of a URL-encoded form post: each key and value escaped, pairs joined by "&".
// Pure functions: no I/O.
#pragma once

#include <string>
#include <string_view>

#include "framework/dictionary.h"

// The 27 reserved characters (percent sign first) become "%" and two upper-case hex digits,
// then each space becomes "+"; every other byte passes unchanged, including tab and the bytes
// of non-ASCII UTF-8 characters.
std::string EscapeFormValue(std::string_view text);

// "key=value" for each entry in the form's order, joined by "&"; "" for an empty form.
std::string EncodeForm(const Dictionary& form);
