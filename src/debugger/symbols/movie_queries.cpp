#include "debugger/symbols/movie_queries.h"

#include <algorithm>

#include "debugger/debugger_client.h"
#include "debugger/inspection/member_writer.h"
#include "debugger/link/debug_buffer.h"
#include "debugger/link/protocol.h"
#include "debugger/symbols/debug_tables.h"
#include "debugger/symbols/movie_roster.h"
#include "player/movie/movie.h"
#include "script/objects/constant_table.h"

namespace lirra::MovieQueries {
namespace {

std::span<uint8_t> BytesOf(const Movie* movie, size_t offset = 0, size_t length = SIZE_MAX) {
  const auto file = movie && movie->HoldsData() ? movie->Buffer()->MutableBytes() : std::span<uint8_t>();
  return offset < file.size() ? file.subspan(offset, std::min(length, file.size() - offset)) : file.first(0);
}

void WriteMovieRecord(DebugBuffer& out, uint16_t index, Movie* movie) {
  out.U32(index).U32(movie ? index + 1 : 0);
  if (!movie) return;
  const DebugTables& tables = movie->GetDebugTables();
  out.U8(tables.symbolsFile.empty()).U8(0).U16(0);
  out.U32(movie->HoldsData() ? movie->Buffer()->Capacity() : 0).U32(tables.symbolsFile.size());
  out.U32(tables.scripts.size()).U32(tables.LineCount()).U32(tables.BreakpointOffsetCount());
  const Url& url = movie->url;
  out.U32(url.port).Text(url.path).Text(url.TextWithoutUserInfo()).Text(url.DisplayHost());
  out.U32(tables.serials.size());
  for (const auto& [id, serial] : tables.serials) out.U32(id).U32(serial);
}

}  // namespace

void SendMovieInfo(DebuggerClient& client, uint16_t index) {
  const MovieRoster& movies = client.Movies();
  const uint16_t first = index == kAnyMovieIndex ? 0 : index;
  const uint16_t count = index == kAnyMovieIndex ? movies.IndexCount() : 1;
  DebugBuffer out;
  out.U16(count);
  for (uint16_t i = first; i < first + count; ++i) WriteMovieRecord(out, i, movies.At(i));
  client.Send(DebugOutMessage::MovieInfo, out);
}

void SendMovieBytes(DebuggerClient& client, uint16_t index) {
  client.Send(DebugOutMessage::MovieBytes, DebugBuffer().Bytes(BytesOf(client.Movies().At(index))));
}

void SendSymbolsBytes(DebuggerClient& client, uint16_t index) {
  DebugBuffer out;
  if (Movie* movie = client.Movies().At(index)) out.Bytes(movie->GetDebugTables().symbolsFile);
  client.Send(DebugOutMessage::SymbolsBytes, out);
}

void SendConstantPool(DebuggerClient& client, uint16_t index) {
  const Movie* movie = client.Movies().At(index);
  const ConstantTable* pool = movie ? movie->codeCache.currentConstants.Get() : nullptr;
  const uint32_t count = pool ? pool->Count() : 0;
  DebugBuffer out;
  out.U16(index).U32(count);
  MemberWriter writer(client, out);
  for (uint32_t i = 0; i < count; ++i) writer.Write(i, "cp", pool->At(i));
  client.Send(DebugOutMessage::ConstantPool, out);
}

void SendActionBytes(DebuggerClient& client, uint16_t index, uint32_t offset, uint32_t length) {
  const std::span<const uint8_t> bytes = BytesOf(client.Movies().At(index), offset, length);
  client.Send(DebugOutMessage::ActionBytes,
              DebugBuffer().U16(index).U16(0).U32(offset).U32(bytes.size()).Bytes(bytes));
}

void WriteActionBytes(DebuggerClient& client, uint16_t index, uint32_t offset,
                      std::span<const uint8_t> bytes) {
  Movie* movie = client.Movies().At(index);
  const std::span<uint8_t> target = BytesOf(movie, offset, bytes.size());
  if (!target.empty()) {
    std::copy_n(bytes.begin(), target.size(), target.begin());
    movie->codeCache.ClearParsedCode();
  }
  SendActionBytes(client, index, offset, target.size());
}

void SetBreakpoint(DebuggerClient& client, uint32_t location) {
  for (Movie* movie : client.Movies().Tracked()) {
    if (movie->GetDebugTables().EnableBreakpoints(location))
      return client.Send(DebugOutMessage::BreakpointsSet, DebugBuffer().U32(1).U32(location));
  }
  if (client.options.notifyOnFailure) client.Send(DebugOutMessage::BreakpointsSet, DebugBuffer().U32(0));
}

void ClearBreakpoint(DebuggerClient& client, uint32_t location) {
  for (Movie* movie : client.Movies().Tracked()) movie->GetDebugTables().DisableBreakpoints(location);
}

void ClearAllBreakpoints(DebuggerClient& client) {
  for (Movie* movie : client.Movies().Tracked()) movie->GetDebugTables().ClearBreakpoints();
}

}  // namespace lirra::MovieQueries
