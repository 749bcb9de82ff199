#include "platform/scene/layers.h"

#include <array>
#include <fstream>
#include <sstream>

#include "platform/templates/value.h"

namespace vr {
namespace {
struct Table {
  std::array<std::string, 32> names;
  std::array<uint32_t, 32> matrix;
  Table() { clear(); }
  void clear() {
    names.fill(std::string());
    names[0] = "Default";
    matrix.fill(0xffffffffu);
  }
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

int Layers::nameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const Table& t = table();
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

const std::string& Layers::layerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < 32 ? table().names[layer] : none;
}

void Layers::define(int layer, std::string name) {
  if (layer >= 0 && layer < 32) table().names[layer] = std::move(name);
}

uint32_t Layers::maskOf(std::string_view name) {
  int l = nameToLayer(name);
  return l < 0 ? 0u : 1u << l;
}

bool Layers::collides(int a, int b) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (table().matrix[a] >> b) & 1u;
}

void Layers::setCollides(int a, int b, bool on) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  auto& m = table().matrix;
  if (on) {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  } else {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  }
}

bool Layers::loadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  Value root;
  if (!Value::parse(ss.str(), root, error)) {
    error = path + ": " + error;
    return false;
  }
  if (const Value* layers = root.find("layers")) {
    for (const auto& [k, v] : layers->members()) {
      int idx = -1;
      try {
        idx = std::stoi(k);
      } catch (...) {
      }
      if (idx < 1 || idx > 31 || !v.isString()) {
        error = path + ": layers: \"" + k + "\" must map an index 1..31 to a name";
        return false;
      }
      define(idx, v.asString());
    }
  }
  if (const Value* ignore = root.find("ignore")) {
    for (const Value& pair : ignore->items()) {
      if (!pair.isArray() || pair.items().size() != 2 || !pair.items()[0].isString() ||
          !pair.items()[1].isString()) {
        error = path + ": ignore: each entry must be [\"LayerA\", \"LayerB\"]";
        return false;
      }
      int a = nameToLayer(pair.items()[0].asString()), b = nameToLayer(pair.items()[1].asString());
      if (a < 0 || b < 0) {
        error = path + ": ignore: unknown layer in [\"" + pair.items()[0].asString() + "\", \"" +
                pair.items()[1].asString() + "\"]";
        return false;
      }
      setCollides(a, b, false);
    }
  }
  return true;
}

void Layers::reset() { table().clear(); }

}  // namespace vr
