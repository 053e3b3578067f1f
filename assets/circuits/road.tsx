<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="road" tilewidth="16" tileheight="16" tilecount="96" columns="16">
 <image source="map_road.png" width="256" height="96"/>
</tileset>
