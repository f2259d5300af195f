// The ".alg" document format: version 1.1 is read and written; versions 1.0 and 0.9 are
// read and converted. The same bytes serve the undo snapshots, so everything works on byte
// buffers; the file functions only add reading and safe replacing of files.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/BlockRecords.h"

namespace quilo {

inline constexpr uint32_t kAlgMagic11 = 0x0403C25A;
inline constexpr uint32_t kAlgMagic10 = 0x0A01673E;
inline constexpr uint32_t kAlgMagic09 = 0x39B06F3E;

inline constexpr size_t kLegacyRecordSize = 288;
inline constexpr size_t kLegacyTextMax = 255;
inline constexpr TColor kLegacyNoteFill = 0xE6FFEA;

// A document larger than this is refused as damaged: a thousand blocks with texts of the
// longest storable length fit many times over.
inline constexpr size_t kMaxAlgorithmFileBytes = size_t(64) << 20;

// The longest text one field of a document holds (version, block text, font name): its length is
// a 16-bit count.
inline constexpr size_t kMaxDocumentText = 65535;

inline constexpr const char *kAlgFormatCaption = "Information";
inline constexpr const char *kAlgFormatMessage =
    "Cannot open the file, as it is not in the proper format, or has been saved with an earlier "
    "version of the program.";
inline constexpr const char *kNewVersionCaption = "New version";
inline constexpr const char *kNewVersion09Message =
    "The document version is 0.9 and will be automatically updated to version 1.1. After saving the "
    "file, reading it in an older version of the program will not be possible.";
inline constexpr const char *kNewVersion10Message =
    "The document version is 1.0 and will be automatically updated to version 1.1. After saving the "
    "file, reading it in an older version of the program will not be possible.";

// One block of a version 0.9 or 1.0 document.
struct TLegacyBlockRecord {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Kind = 0;
  std::string Text;  // the first L characters, at most 255
  int32_t Link1 = -1;
  int32_t Link2 = -1;
  uint8_t NoYes = 0;
};

// The settings that converted blocks take their style from.
struct TLegacyStyleSettings {
  TColor KolorWypelnienia = 0xBBFFFF;
  TColor KolorObrysu = 0;
  std::string NazwaCzcionki = "Courier New";
  int32_t RozmiarCzcionki = 9;
};

// Where the reader's notices go (the workbench shows them as information messages).
using TInfoMessageSink = std::function<void(const std::string &caption, const std::string &text)>;

enum class TAlgVersion { None, V09, V10, V11 };

// The version that the first four bytes announce; None for anything else or fewer bytes.
TAlgVersion AlgorithmVersion(std::span<const uint8_t> data);
// True when the file is a regular file whose first four bytes are one of the three magic numbers.
bool IsAlgorithmFile(const std::string &path);

// Fills Bloki from a document, converting the old versions. A document that is not one, or
// that ends before its counts and lengths are satisfied, gets the format notice and leaves
// Bloki unchanged. Blocks already in Bloki keep their selection mark when their slot stays.
bool ReadAlgorithm(std::span<const uint8_t> data, TBlockArray &Bloki, const TLegacyStyleSettings &settings,
                   const TInfoMessageSink &notice);
// As ReadAlgorithm on the bytes of a file; a file that cannot be read, is no regular file or is
// larger than kMaxAlgorithmFileBytes gets the format notice.
bool ReadAlgorithmFile(const std::string &path, TBlockArray &Bloki, const TLegacyStyleSettings &settings,
                       const TInfoMessageSink &notice);

// Writes Bloki as version 1.1, replacing out. A text longer than 65535 bytes stops the write
// with *error set, and out is left as it was.
bool WriteAlgorithm(const TBlockArray &Bloki, std::string_view versionText, std::vector<uint8_t> &out,
                    std::string *error = nullptr);
// Writes through a temporary file in the same folder renamed over the target, so a failed
// write keeps an existing file intact.
bool WriteAlgorithmFile(const std::string &path, const TBlockArray &Bloki, std::string_view versionText,
                        std::string *error = nullptr);

// The two steps of the legacy conversion.
void ConvertLegacyText(std::vector<TLegacyBlockRecord> &LegacyBlocks);
void ConvertLegacyBlocks(const std::vector<TLegacyBlockRecord> &LegacyBlocks, TBlockArray &Bloki,
                         const TLegacyStyleSettings &settings);

}  // namespace quilo
