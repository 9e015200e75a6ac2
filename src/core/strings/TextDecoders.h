#pragma once

namespace Morvo::CoreUtilities
{

// Decoders matching the encoders of TextEncoders.h. A text holding a character
// outside its alphabet, or '=' anywhere but as the padding that the encoder
// writes at the end, does not decode: the decoder returns 0 (or null) and
// what it wrote to the buffer is undefined. Hexadecimal and base32 accept
// either letter case.

// length / 2 for an even length, else 0.
int GetHexDecodedSize(int length);
// Bytes written; 0 for a null pointer, a length of 0 or odd, or a bad text.
int HexDecode(unsigned char* out, const char* text, int length);

// length / 8 * 5 when the length is a positive multiple of 8, else 0 (the
// padding is not subtracted: this is the buffer size the decoder needs).
int GetBase32DecodedSize(int length);
// Bytes decoded; 0 for a null pointer, a length of 0 or not a multiple of 8,
// or a bad text.
int Base32Decode(unsigned char* out, const char* text, int length);

// Bytes the text decodes to; 0 for a null text, a length of 0 or not a
// multiple of 4, or a bad text.
int Base64GetDecodedSize(const char* text, int length);
// Decodes a zero-terminated text into a buffer of Base64GetDecodedSize bytes;
// returns the count, 0 on the failures above.
int Base64Decode(unsigned char* out, const char* text);
// A new[] buffer that the caller delete[]s, with its byte count in *count;
// null for a null or bad text. An empty text gives an empty buffer, count 0.
unsigned char* Base64DecodeNew(const char* text, int* count);
unsigned char* Base64DecodeNew(const char* text, unsigned* count);

} // namespace Morvo::CoreUtilities
