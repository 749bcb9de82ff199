/*
 * Keeps one process-wide table of 32 layer names and a collision matrix with a 32-bit row per
 * layer. Name lookups scan the names, while collision queries test one bit of a row. Loading goes
 * from file to text to parsed value, gathers names and ignored pairs in local lists, and writes
 * the table through the same setters other callers use once the whole text has passed. The table
 * has no lock, so changes must not overlap with reads from another thread.
 */
#include "platform/scene/layers.h"

#include "platform/base/files.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>
#include <fstream>
#include <sstream>

#include "platform/templates/value.h"

namespace vr {
namespace {
struct Table {
  std::array<std::string, 32> names;
  // Bit b of matrix[a] is set when layers a and b collide; setCollides writes both halves, so
  // either argument order reads the same.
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
  // Unnamed slots hold empty strings, so without this test an empty name would match the first of
  // them.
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
  // Layer 8 gives 0x100; the unsigned 1 keeps the shift valid for layer 31.
  return l < 0 ? 0u : 1u << l;
}

bool Layers::collides(int a, int b) {
  // The range test must come before the shift, which is undefined for negative counts or counts of
  // 32 and more.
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
  // A table of 32 names: a file past this limit is not one.
  constexpr size_t kMaxLayersBytes = size_t(1) << 20;
  std::vector<uint8_t> bytes;
  // Asking for one byte over the limit lets the size check below tell an oversized file from one
  // that fits exactly.
  if (!Files::readAll(path, bytes, nullptr, kMaxLayersBytes + 1)) {
    error = path + ": cannot open";
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  if (text.size() > kMaxLayersBytes) {
    error = path + ": over " + std::to_string(kMaxLayersBytes) + " bytes";
    return false;
  }
  return loadText(text, path, error);
}

bool Layers::loadText(std::string_view text, const std::string& file, std::string& error) {
  Value root;
  if (!Value::parse(text, root, error)) {
    error = file + ": " + error;
    return false;
  }
  auto fail = [&](const std::string& what) {
    error = file + ": " + what;
    return false;
  };
  if (!root.isObject()) return fail(std::string("expected an object, found ") + root.kindName());
  for (const auto& member : root.members())
    if (member.first != "layers" && member.first != "ignore") return fail("unknown key '" + member.first + "'");
  // Everything is checked before anything is applied: a bad file changes nothing.
  std::vector<std::pair<int, std::string>> names;
  if (const Value* layers = root.find("layers")) {
    if (!layers->isObject()) return fail(std::string("layers: expected an object, found ") + layers->kindName());
    for (const auto& [k, v] : layers->members()) {
      int idx = -1;
      // One or two digits only, so stoi cannot throw: "8" and "08" give 8, while "100" leaves -1
      // and is rejected. Index 0 is refused too, which keeps "Default" in place.
      if (k.size() <= 2 && !k.empty() && std::isdigit(static_cast<unsigned char>(k[0])) &&
          (k.size() == 1 || std::isdigit(static_cast<unsigned char>(k[1]))))
        idx = std::stoi(k);
      if (idx < 1 || idx > 31 || !v.isString() || v.asString().empty())
        return fail("layers: \"" + k + "\" must map an index 1..31 to a name");
      names.emplace_back(idx, v.asString());
    }
  }
  // Names from this text are not in the table yet, so they are searched first; the table then
  // supplies "Default" and names defined earlier.
  auto lookup = [&](const std::string& name) {
    for (auto it = names.rbegin(); it != names.rend(); ++it)
      if (it->second == name) return it->first;
    return nameToLayer(name);
  };
  std::vector<std::pair<int, int>> ignored;
  if (const Value* ignore = root.find("ignore")) {
    if (!ignore->isArray()) return fail(std::string("ignore: expected an array, found ") + ignore->kindName());
    for (const Value& pair : ignore->items()) {
      if (!pair.isArray() || pair.items().size() != 2 || !pair.items()[0].isString() ||
          !pair.items()[1].isString())
        return fail("ignore: each entry must be [\"LayerA\", \"LayerB\"]");
      int a = lookup(pair.items()[0].asString()), b = lookup(pair.items()[1].asString());
      if (a < 0 || b < 0)
        return fail("ignore: unknown layer in [\"" + pair.items()[0].asString() + "\", \"" +
                    pair.items()[1].asString() + "\"]");
      ignored.emplace_back(a, b);
    }
  }
  // Nothing below can reject the input. Ignored pairs only clear bits, so pairs switched off
  // before this load stay off.
  for (auto& [idx, name] : names) define(idx, std::move(name));
  for (auto [a, b] : ignored) setCollides(a, b, false);
  return true;
}

void Layers::reset() { table().clear(); }

}  // namespace vr
