#pragma once
// The gallery's front page: every effect the gallery shows, in the order of its sections,
// with a thumbnail of its first picture that links to its section.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace host::gallery {

// The heading of effect's section, with the anchor that the front page links to.
std::string SectionHeading(const std::string& effect);

class FrontPage {
 public:
  // Lists effect with a thumbnail of the picture saved as shown, written beside it; an
  // effect already listed keeps its first. False (with the reason on standard error) when
  // the picture cannot be read or the thumbnail cannot be written.
  bool Add(const std::string& effect, const std::filesystem::path& shown);

  // The list of effects with their thumbnails, each a link to the effect's section.
  void Write(std::ostream& page) const;

 private:
  struct Listed {
    std::string effect;
    std::string thumbnail;  // file name, beside the page
  };
  std::vector<Listed> listed_;
};

}  // namespace host::gallery
