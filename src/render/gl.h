// The one place the GLES 3.0 headers come in (desktop Mesa and Android alike).
#pragma once

#include <GLES3/gl3.h>
