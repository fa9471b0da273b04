// Template: an object tree described as data (the same format as scene files),
// instantiated as fresh trees whose internal references point into the new tree.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class TemplateData;  // parsed file; opaque so JSON stays out of headers

struct Template {
  std::shared_ptr<const TemplateData> data;
  explicit operator bool() const { return static_cast<bool>(data); }
  bool operator==(const Template&) const = default;
  std::string path() const;  // the file it came from
};

}  // namespace engine
