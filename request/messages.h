// Every message a conversion request shows, with its title, icon and beep.
#ifndef MIRAVEL_REQUEST_MESSAGES_H_
#define MIRAVEL_REQUEST_MESSAGES_H_

#include <cstdint>
#include <string>

#include "convert/file.h"
#include "request/request_ui.h"

namespace miravel::messages {

Message NoLinkSoft();
Message NoDataType();
Message ZdtranAnniversary();
Message NoMode();
Message NoInputPath();
Message NoOutputPath();
Message SamePaths();

Message InputOpenFailed(const std::string& path);
Message OutputOpenFailed(const std::string& path);

Message Converted(std::int64_t records);
Message HeaderMismatch();
Message MalformedRecord(std::int64_t records);
Message NotSupported();
// The summary of a check of the input: how many records were read and
// how many of them are malformed.
Message Checked(std::int64_t records, std::int64_t malformed);
// A read or write failure inside a converter.
Message FileFailure(const FileError& error);

}  // namespace miravel::messages

#endif  // MIRAVEL_REQUEST_MESSAGES_H_
