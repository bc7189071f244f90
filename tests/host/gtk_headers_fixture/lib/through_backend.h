#include "host/gtk/window_impl.h"
