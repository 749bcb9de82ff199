// stagebuild: renders the stage videos of the game and writes their templates.
//   stagebuild build [options] <stage.json>...   check, render and write (skipped when current)
//   stagebuild check [options] <stage.json>...   keyframes and race checks only
//   stagebuild still [options] <stage.json> <seconds> <out.png>
//   stagebuild review [options] --out <dir> <stage.json>...
// Options: --content DIR, --sources DIR, --size WxH, --supersample N, --threads N, --force
#include "tools/stagebuild/review.h"
#include "tools/stagebuild/stage_build.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: stagebuild build|check|review [options] <stage.json>...\n"
               "       stagebuild still [options] <stage.json> <seconds> <out.png>\n"
               "options: --content DIR --sources DIR --size WxH --supersample N --threads N --force --out DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string cmd = argv[1];
  stagebuild::BuildOptions o;
  o.contentDir = VR_CONTENT_DIR;
  o.sourceDir = STAGEBUILD_SOURCE_DIR;
  std::string outDir = "review";
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "stagebuild: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--content") o.contentDir = value();
    else if (a == "--sources") o.sourceDir = value();
    else if (a == "--out") outDir = value();
    else if (a == "--force") o.force = true;
    else if (a == "--threads") o.threads = std::atoi(value().c_str());
    else if (a == "--supersample") o.supersample = std::atoi(value().c_str());
    else if (a == "--size") {
      std::string v = value();
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16 ||
          o.width % 2 || o.height % 2) {
        std::fprintf(stderr, "stagebuild: --size wants an even WxH, got %s\n", v.c_str());
        return 2;
      }
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "stagebuild: unknown option %s\n", a.c_str());
      return usage();
    } else {
      args.push_back(a);
    }
  }
  if (o.supersample < 1 || o.supersample > 4) {
    std::fprintf(stderr, "stagebuild: --supersample wants 1 to 4\n");
    return 2;
  }
  if (cmd == "still") {
    if (args.size() != 3) return usage();
    return stagebuild::renderStill(args[0], o, std::atof(args[1].c_str()), args[2]);
  }
  if (args.empty()) return usage();
  int rc = 0;
  for (const auto& desc : args) {
    if (cmd == "build") rc |= stagebuild::buildStage(desc, o);
    else if (cmd == "check") rc |= stagebuild::checkStage(desc, o) ? 0 : 1;
    else if (cmd == "review") rc |= stagebuild::reviewStage(desc, o, outDir);
    else return usage();
  }
  return rc;
}
