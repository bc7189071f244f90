#include <string>
#include <gtest/gtest.h>
#include "host/window.h"
#include "host/gtk_free.h"
