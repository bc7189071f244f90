#include "host/app.h"
  #  include <gio/gio.h>
