#pragma once

#include <string>

// Each writes its picture files into the given folder.
void WriteTruckTiles(const std::string &folder);
void WritePlainsTileset(const std::string &folder);
void WriteInterfaceSheet(const std::string &folder);
void WriteCollisionPicture(const std::string &folder);
// The truck as desktop icons, zorvants-N.png for each size N of the icon theme.
void WriteTruckIcons(const std::string &folder);
