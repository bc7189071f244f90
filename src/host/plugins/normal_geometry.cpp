#include "host/plugins/normal_geometry.h"

namespace tavlora::host {

void NormalGeometry::on_configure(const ScreenRect& rect, bool normal, Clock::time_point at) {
  last_ = Configure{rect, normal, at, normal_};
  if (normal) normal_ = rect;
}

void NormalGeometry::on_state(bool normal, Clock::time_point at) {
  // The configure just before was the window manager's first step into
  // this state: taken for the normal state when the window leaves it, taken
  // back when the window enters it.
  if (last_ && last_->normal != normal && at - last_->at <= moment)
    normal_ = normal ? last_->rect : last_->normal_before;
  last_.reset();
}

}  // namespace tavlora::host
