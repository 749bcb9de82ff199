#include "platform/base/log.h"

int main() {
  vr::logLine("velocrun: starting");
  return 0;
}
