// The anti-aliasing tables for well-known fonts. Movies were tuned against these very names and numbers, so
// the misspelled names and the repeated sizes stay.

#include <initializer_list>

#include "text/glyphs/antialias_table.h"

namespace lirra {
namespace {

struct BuiltInRow {
  float points;
  float inside;
  float outside;
};

struct BuiltInRowSet {
  std::initializer_list<BuiltInRow> light;
  std::initializer_list<BuiltInRow> dark;
};

struct BuiltInFont {
  const char* name;
  const BuiltInRowSet& rows;
  AntialiasStyle style = AntialiasStyle::Normal;
};

const BuiltInRowSet kRowSetA{
    .light = {{16, 0.5f, -0.56f}, {32, 0.8f, -0.8f}, {16, 0.5f, -0.56f}, {32, 0.8f, -0.8f}},
    .dark = {{16, 0.5f, -0.56f}, {32, 0.8f, -0.8f}, {16, 0.5f, -0.56f}, {32, 0.8f, -0.8f}}};
const BuiltInRowSet kRowSetB{
    .light = {{6, 0.075f, -0.675f}, {9, 0.255f, -0.595f}, {12, 0.4f, -0.54f}, {20, 0.65f, -0.55f}},
    .dark = {{6, 0.304f, -0.405f},
             {8, 0.373f, -0.407f},
             {9, 0.56f, -0.42f},
             {13, 0.56f, -0.42f},
             {20, 0.61f, -0.47f}}};
const BuiltInRowSet kRowSetC{
    .light = {{6, 0.075f, -0.675f}, {9, 0.305f, -0.545f}, {12, 0.44f, -0.5f}, {20, 0.65f, -0.55f}},
    .dark = {{6, 0.436f, -0.44f},
             {8, 0.494f, -0.43f},
             {9, 0.56f, -0.42f},
             {13, 0.56f, -0.42f},
             {20, 0.61f, -0.47f}}};
const BuiltInRowSet kRowSetD{
    .light = {{6, 0.065f, -0.685f}, {9, 0.155f, -0.695f}, {12, 0.32f, -0.62f}, {20, 0.55f, -0.65f}},
    .dark = {{6, 0.316f, -0.416f}, {12, 0.516f, -0.416f}, {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetE{
    .light = {{6, 0.175f, -0.575f}, {9, 0.455f, -0.395f}, {12, 0.52f, -0.42f}, {20, 0.65f, -0.55f}},
    .dark = {{6, 0.56f, -0.42f}, {12, 0.56f, -0.42f}, {20, 0.61f, -0.47f}}};
const BuiltInRowSet kRowSetF{.light = {{6, 0.393f, -0.473f}, {12, 0.498f, -0.443f}, {20, 0.695f, -0.637f}},
                             .dark = {{6, 0.77f, -0.29f}, {12, 0.54f, -0.44f}, {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetG{
    .light = {{6, 0.105f, -0.765f}, {9, 0.195f, -0.835f}, {12, 0.32f, -0.76f}, {20, 0.4f, -0.8f}},
    .dark = {{6, 0.336f, -0.485f}, {12, 0.54f, -0.44f}, {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetH{
    .light = {{6, 0.075f, -0.825f}, {9, 0.025f, -0.825f}, {12, 0.12f, -0.82f}, {20, 0.34f, -0.86f}},
    .dark = {{6, 0.25f, -0.53f}, {9, 0.2f, -0.44f}, {10, 0.238f, -0.438f}, {20, 0.4f, -0.6f}}};
const BuiltInRowSet kRowSetI{
    .light = {{6, 0.035f, -0.715f}, {9, 0.115f, -0.735f}, {12, 0.29f, -0.65f}, {20, 0.54f, -0.66f}},
    .dark = {{6, 0.33f, -0.45f}, {12, 0.53f, -0.43f}, {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetJ{
    .light = {{6, 0.075f, -0.675f}, {9, 0.305f, -0.545f}, {12, 0.44f, -0.5f}, {20, 0.65f, -0.55f}},
    .dark = {{6, 0.365f, -0.415f}, {12, 0.53f, -0.43f}, {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetK{.light = {{6, 0.01f, -0.781f}, {10, 0.059f, -0.824f}, {20, 0.34f, -0.86f}},
                             .dark = {{6, 0.336f, -0.485f}, {10, 0.238f, -0.438f}, {20, 0.4f, -0.6f}}};
const BuiltInRowSet kRowSetL{
    .light = {{6, 0.025f, -0.725f}, {9, 0.155f, -0.895f}, {12, 0.235f, -0.815f}, {20, 0.41f, -0.79f}},
    .dark = {{6, 0.56f, -0.5f},
             {8, 0.56f, -0.5f},
             {9, 0.55f, -0.48f},
             {10, 0.575f, -0.475f},
             {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetM{
    .light = {{6, 0.025f, -0.725f}, {6, 0.105f, -0.745f}, {12, 0.18f, -0.76f}, {20, 0.41f, -0.79f}},
    .dark = {{6, 0.315f, -0.465f}, {12, 0.53f, -0.43f}, {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetN{
    .light = {{6, 0.075f, -0.675f}, {9, 0.255f, -0.595f}, {12, 0.39f, -0.55f}, {20, 0.65f, -0.55f}},
    .dark = {{6, 0.373f, -0.407f},
             {8, 0.49f, -0.39f},
             {9, 0.56f, -0.42f},
             {13, 0.56f, -0.42f},
             {20, 0.61f, -0.47f}}};
const BuiltInRowSet kRowSetO{
    .light = {{6, 0.075f, -0.675f}, {9, 0.45f, -0.405f}, {12, 0.57f, -0.37f}, {20, 0.7f, -0.5f}},
    .dark = {{6, 0.77f, -0.29f}, {20, 0.77f, -0.29f}}};
const BuiltInRowSet kRowSetP{
    .light = {{6, 0.015f, -0.735f}, {9, 0.065f, -0.785f}, {12, 0.21f, -0.73f}, {20, 0.32f, -0.88f}},
    .dark = {{6, 0.337f, -0.437f}, {12, 0.53f, -0.43f}, {20, 0.65f, -0.55f}}};
const BuiltInRowSet kRowSetQ{
    .light = {{6, 0.075f, -0.675f}, {9, 0.255f, -0.595f}, {12, 0.44f, -0.5f}, {20, 0.65f, -0.55f}},
    .dark = {{6, 0.42f, -0.36f},
             {8, 0.49f, -0.39f},
             {9, 0.56f, -0.42f},
             {13, 0.56f, -0.42f},
             {20, 0.61f, -0.47f}}};

const BuiltInFont kBuiltInFonts[] = {
    {"default", kRowSetA},
    {"Andale Mono IPA", kRowSetB},
    {"Arial", kRowSetC},
    {"Arial Italic", kRowSetC},
    {"Arial", kRowSetD, AntialiasStyle::Italic},
    {"Arial Black", kRowSetE},
    {"Bell MT", kRowSetB},
    {"Bernard MT Condensed", kRowSetF},
    {"Bodoni MT", kRowSetG},
    {"Bookman OS", kRowSetC},
    {"Calisto MT", kRowSetB},
    {"Castellar", kRowSetH},
    {"Centaur", kRowSetG},
    {"Century Gothic", kRowSetI},
    {"Century Schoolbook", kRowSetC},
    {"Colona MT", kRowSetB},
    {"Comic Sans MS", kRowSetJ},
    {"Courier New", kRowSetH},
    {"Curlz MT", kRowSetK},
    {"Engravers MT", kRowSetG},
    {"Felix Titling", kRowSetG},
    {"Footlight MT Light", kRowSetG},
    {"Forte", kRowSetE},
    {"Garamond", kRowSetG},
    {"Georgia", kRowSetL},
    {"Georgia", kRowSetM, AntialiasStyle::Italic},
    {"Gill Sans MT", kRowSetC},
    {"Helvetica", kRowSetN},
    {"Impact", kRowSetO},
    {"Imprint MT Shadow", kRowSetG},
    {"Lucida Console", kRowSetC},
    {"Lucida Sans Regular", kRowSetC},
    {"Matura MT Script Capitals", kRowSetE},
    {"OCR A Extended", kRowSetC},
    {"Old English Text MT", kRowSetC},
    {"Onyx", kRowSetC},
    {"Palace Script MT", kRowSetG},
    {"Perpetua", kRowSetG},
    {"Perpetua Titling MT Light", kRowSetH},
    {"Rockwell", kRowSetC},
    {"Script MT Bold", kRowSetE},
    {"Tahoma", kRowSetC},
    {"Times New Roman", kRowSetG},
    {"Times New Roman", kRowSetP, AntialiasStyle::Italic},
    {"Trebuchet MS", kRowSetQ},
    {"Tw Cen MT", kRowSetC},
    {"Verdana", kRowSetB},
    {"Webdings", kRowSetE},
    {"Windgdings", kRowSetE},
};

void AddBuiltInRows(AntialiasTable& table, std::initializer_list<BuiltInRow> rows, TextShade shade) {
  constexpr float kPixelsPerPoint = 1.3333334f;
  for (const BuiltInRow& row : rows)
    table.rows.push_back({row.points * kPixelsPerPoint, shade, {row.inside, row.outside}});
}

AntialiasTableList LoadBuiltInTables() {
  AntialiasTableList tables;
  for (const BuiltInFont& font : kBuiltInFonts) {
    AntialiasTable table{font.name, font.style};
    AddBuiltInRows(table, font.rows.light, TextShade::Light);
    AddBuiltInRows(table, font.rows.dark, TextShade::Dark);
    tables.push_back(std::make_shared<AntialiasTable>(std::move(table)));
  }
  return tables;
}

}  // namespace

const AntialiasTableList& BuiltInAntialiasTables() {
  static const AntialiasTableList tables = LoadBuiltInTables();
  return tables;
}

}  // namespace lirra
