#pragma once

#include <string>

/** Build constants. Each source file that includes this holds its own copy; all are equal. */
namespace Config
{
/** Extension of preset files, with its dot. */
const std::string PRESET_EXTENSION = ".qzp";
} // namespace Config
