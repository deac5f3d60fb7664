// The stripper of JavaScript results: block comments by their delimiters alone, searched once
// from left to right, then every line break. A pure function of the text, worked in place;
// on a worker's thread a killed run stops it between stretches (Thread::YieldPoint), so a kill
// never waits for a long text to be stripped.
#pragma once

#include <string>

// Rewrites `text` without its block comments ("/*" through the first "*/" that begins at or
// after the opener's own position) and then without its CR and LF bytes. An opener without a
// closer stays, with the rest of the text; string literals and line comments are not
// recognised.
void StripCommentsAndLineBreaks(std::string& text);
