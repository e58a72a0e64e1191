// The bundled help page (HTML) as rich text for a rich-edit control: its
// headings, paragraphs, numbered steps, terms and their descriptions and
// bold words, with everything else of the markup left out.
#ifndef MIRAVEL_APP_WIN32_HELP_PAGE_H_
#define MIRAVEL_APP_WIN32_HELP_PAGE_H_

#include <string>
#include <string_view>

namespace miravel::win32 {

// RTF, in ASCII, of the UTF-8 page `html`.
std::string HelpRtf(std::string_view html);

}  // namespace miravel::win32

#endif  // MIRAVEL_APP_WIN32_HELP_PAGE_H_
