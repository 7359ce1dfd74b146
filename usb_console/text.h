#pragma once
// The converter speaks single-byte text, read as Latin-1; its clients take UTF-8.

#include <string>
#include <string_view>

std::string Latin1ToUtf8(std::string_view latin1);
