#pragma once

#include "tools/resource-generator/GeneratedResource.h"

namespace resources
{
/** The toolkit's own images and icons, embedded as QuendrilData from resources/framework/. */
ResourceList frameworkImages();
} // namespace resources
