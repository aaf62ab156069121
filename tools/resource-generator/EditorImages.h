#pragma once

#include "tools/resource-generator/GeneratedResource.h"

namespace resources
{
/** The plug-in editor's own pictures, embedded as BinaryData from resources/editor/. */
ResourceList editorImages();
} // namespace resources
