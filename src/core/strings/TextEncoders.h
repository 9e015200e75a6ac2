#pragma once

namespace Morvo::CoreUtilities
{

// Encoders of RFC 4648 (hexadecimal with upper-case digits, base32 and base64
// with their standard alphabets and '=' padding). HexEncode and Base32Encode
// write into a buffer sized with the matching size function, check no bound,
// write no terminator and return the number of characters written (0 for a
// null pointer or a count <= 0).

int GetHexEncodedSize(int n);
int HexEncode(char* out, const unsigned char* data, int n);

// 8 characters per started group of 5 bytes.
int GetBase32EncodedSize(int n);
int Base32Encode(char* out, const unsigned char* data, int n);

// A new[] zero-terminated text that the caller delete[]s; "" for n = 0 or
// null data.
char* Base64Encode(const unsigned char* data, unsigned n);

} // namespace Morvo::CoreUtilities
