// The call direction as the build writes it (UEBER_LAYERS and UEBER_USES_*
// in the top CMakeLists.txt): every include of a layer's files stays in its
// own folder or names a folder the layer may use, and the layers use only
// layers below them. A folder the order names but the tree lacks is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string name;
  std::vector<std::string> uses;
};

// "platform: formlib:platform adapter:formlib,platform ..." in order.
std::vector<Layer> parse_rules(const std::string& text) {
  std::vector<Layer> layers;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const std::size_t colon = word.find(':');
    Layer l{word.substr(0, colon), {}};
    std::istringstream uses(word.substr(colon + 1));
    for (std::string u; std::getline(uses, u, ',');)
      if (!u.empty()) l.uses.push_back(u);
    layers.push_back(l);
  }
  return layers;
}

// "file:line includes folder/..." for every include that leaves what the layer may use.
std::vector<std::string> upward_includes(const fs::path& root, const std::vector<Layer>& layers) {
  static const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/)");
  std::vector<std::string> found;
  for (const Layer& layer : layers) {
    const fs::path dir = root / layer.name;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) continue;
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string folder = m[1];
        if (folder == layer.name) continue;
        bool allowed = false;
        for (const std::string& u : layer.uses) allowed = allowed || u == folder;
        if (!allowed)
          found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + " includes " +
                          folder + "/");
      }
    }
  }
  return found;
}

TEST(Layers, NoIncludeRunsAgainstTheOrderOfTheBuild) {
  const std::vector<Layer> layers = parse_rules(UEBER_LAYER_RULES);
  ASSERT_GE(layers.size(), 2u);
  EXPECT_EQ(layers.front().name, "platform");
  // The order itself runs one way: a layer uses only layers before it.
  for (std::size_t i = 0; i < layers.size(); ++i)
    for (const std::string& u : layers[i].uses) {
      bool below = false;
      for (std::size_t j = 0; j < i; ++j) below = below || layers[j].name == u;
      EXPECT_TRUE(below) << layers[i].name << " uses " << u << ", which is not below it";
    }
  for (const std::string& f : upward_includes(UEBER_SOURCE_DIR, layers)) ADD_FAILURE() << f;
}

TEST(Layers, AnUpwardOrSidewaysIncludeIsFound) {
  std::string tmpl = (fs::temp_directory_path() / "layers-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  const fs::path root = tmpl;
  auto write = [&](const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  };
  write("low/a.h", "#include \"low/b.h\"\n#include <vector>\n");
  write("low/deep/c.cpp", "  #  include \"high/x.h\"\n");
  write("side/d.cpp", "#include \"low/a.h\"\n#include \"other/e.h\"\n");
  write("high/x.h", "#include \"side/d.h\"\n#include \"low/a.h\"\n");
  const std::vector<Layer> layers = parse_rules("low: side:low other:low high:side,low missing:low");
  EXPECT_EQ(upward_includes(root, layers),
            (std::vector<std::string>{"low/deep/c.cpp:1 includes high/", "side/d.cpp:2 includes other/"}));
  fs::remove_all(root);
}

}  // namespace
