#pragma once
// The virtual portrait screen every screen coordinate is given in: 768 x 1024 units, origin at
// the bottom-left, y up. Windows of any size show it letterboxed.
namespace vr {

struct VirtualScreen {
  static constexpr int kWidth = 768;
  static constexpr int kHeight = 1024;
  static constexpr float width() { return float(kWidth); }
  static constexpr float height() { return float(kHeight); }
  // Width over height: the aspect of every camera.
  static constexpr float aspect() { return float(kWidth) / float(kHeight); }
};

}  // namespace vr
