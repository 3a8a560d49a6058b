// The busy animation of progress boxes: a timer hook with a use count. While it runs, each
// timer tick advances a step counter 0 ... 6 and draws symbol (counter + 7) into the top
// window when that window shows an animation symbol. The previous timer handler is always
// called as well.
#pragma once

namespace lx {

void StartBusyAnimation();
void StopBusyAnimation();
int BusyAnimationUsers();
int BusyAnimationStep();

}  // namespace lx
