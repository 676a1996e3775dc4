/* Corvetta viewer: the project tables the viewer reads, with their fields. */
(function (root) {
  'use strict';

  var Corvetta = root.Corvetta = root.Corvetta || {};

  function ints(names) {
    return names.map(function (n) { return [n, 'int']; });
  }

  var stationDirectionFields = [];
  ['StationWE', 'StationNS', 'StationNWSE', 'StationSWNE'].forEach(function (prefix) {
    ['Position', 'OffsetX', 'OffsetY', 'TextDirection', 'Rotation'].forEach(function (f) {
      stationDirectionFields.push([prefix + f, 'int']);
    });
  });

  var lineMapPrefsFields = [].concat(
    ints(['LineMapID', 'Width', 'Height', 'BackgroundColorRed', 'BackgroundColorGreen', 'BackgroundColorBlue']),
    [['BackgroundImageOn', 'bool'], ['BackgroundImage', 'text']],
    ints(['LineRasterWidth']),
    [['LineDefaultColor', 'bool']],
    ints(['LineColorRed', 'LineColorGreen', 'LineColorBlue', 'LineDrawWidth']),
    [['LineTextPosStart', 'bool'], ['LineTextPosEnd', 'bool'], ['LineTextPosOther', 'bool']],
    ints(['LineTextFontCharset']),
    [['LineTextFontName', 'text']],
    ints(['LineTextFontSize']),
    [['LineTextFontStyleBold', 'bool'], ['LineTextFontStyleItalic', 'bool'],
     ['LineTextFontStyleUnderline', 'bool'], ['LineTextFontStyleStrikeOut', 'bool'],
     ['LineTextDefaultColor', 'bool']],
    ints(['LineTextColorRed', 'LineTextColorGreen', 'LineTextColorBlue']),
    [['LineTextDefaultBackgroundColor', 'bool']],
    ints(['LineTextBackgroundColorRed', 'LineTextBackgroundColorGreen', 'LineTextBackgroundColorBlue',
          'LineTextDistance', 'VehicleColorRed', 'VehicleColorGreen', 'VehicleColorBlue',
          'StationFontCharset', 'StationFontColorRed', 'StationFontColorGreen', 'StationFontColorBlue']),
    [['StationFontName', 'text']],
    ints(['StationFontSize']),
    [['StationFontStyleBold', 'bool'], ['StationFontStyleItalic', 'bool'],
     ['StationFontStyleUnderline', 'bool'], ['StationFontStyleStrikeOut', 'bool']],
    stationDirectionFields,
    ints(['MultiStationFontCharset', 'MultiStationFontColorRed', 'MultiStationFontColorGreen',
          'MultiStationFontColorBlue']),
    [['MultiStationFontName', 'text']],
    ints(['MultiStationFontSize']),
    [['MultiStationFontStyleBold', 'bool'], ['MultiStationFontStyleItalic', 'bool'],
     ['MultiStationFontStyleUnderline', 'bool'], ['MultiStationFontStyleStrikeOut', 'bool'],
     ['MultiStationRoundSelfPos', 'bool'], ['MultiStationTextInheritSelfPos', 'bool'],
     ['MultiStationRoundParallel', 'bool'], ['MultiStationAutoPos', 'bool']],
    ints(['MultiStationPosition', 'MultiStationAlign', 'MultiStationOffsetX', 'MultiStationOffsetY',
          'MultiStationRotation'])
  );

  /* Values that map preference files written before the line label
   * settings existed lack. */
  var lineMapPrefsDefaults = {
    LineTextPosStart: true, LineTextPosEnd: true, LineTextPosOther: false,
    LineTextFontCharset: 1, LineTextFontName: 'Arial', LineTextFontSize: 8,
    LineTextFontStyleBold: false, LineTextFontStyleItalic: false,
    LineTextFontStyleUnderline: false, LineTextFontStyleStrikeOut: false,
    LineTextDefaultColor: true, LineTextColorRed: 0, LineTextColorGreen: 0, LineTextColorBlue: 0,
    LineTextDefaultBackgroundColor: false, LineTextBackgroundColorRed: 255,
    LineTextBackgroundColorGreen: 255, LineTextBackgroundColorBlue: 255, LineTextDistance: 0
  };

  /* Column names of files from old program versions. */
  var lineMapPrefsRenames = {
    StationWELineDistanceH: 'StationWEOffsetX', StationWELineDistanceV: 'StationWEOffsetY',
    StationNSLineDistanceH: 'StationNSOffsetX', StationNSLineDistanceV: 'StationNSOffsetY',
    StationNWSELineDistanceH: 'StationNWSEOffsetX', StationNWSELineDistanceV: 'StationNWSEOffsetY',
    StationSWNELineDistanceH: 'StationSWNEOffsetX', StationSWNELineDistanceV: 'StationSWNEOffsetY',
    MultiStationDistanceH: 'MultiStationOffsetX', MultiStationDistanceV: 'MultiStationOffsetY'
  };

  var offsetRenames = { LineDistanceH: 'OffsetX', LineDistanceV: 'OffsetY' };

  /* Project-wide tables, in the order the viewer loads them. */
  var projectTables = [
    { key: 'prefs', file: 'prefs.ptf',
      fields: [['ProjectName', 'text']].concat(ints(['LineColorRed', 'LineColorGreen', 'LineColorBlue'])) },
    { key: 'stations', file: 'stations.ptf', fields: [['ID', 'int'], ['Station', 'text']] },
    { key: 'lines', file: 'lines.ptf', fields: [['ID', 'int'], ['Line', 'text']] },
    { key: 'lineStations', file: 'line_stations.ptf',
      fields: ints(['LineID', 'LineStationNumber', 'StationID']) },
    { key: 'lineGraphic', file: 'line_graphic.ptf',
      fields: ints(['LineID', 'ColorRed', 'ColorGreen', 'ColorBlue']) },
    { key: 'lineMaps', file: 'line_maps.ptf', fields: [['ID', 'int'], ['Name', 'text']] },
    { key: 'lineMapPrefs', file: 'line_map_prefs.ptf', fields: lineMapPrefsFields,
      defaults: lineMapPrefsDefaults, renames: lineMapPrefsRenames },
    { key: 'lineMapLines', file: 'line_map_lines.ptf',
      fields: [['LineMapID', 'int'], ['LineID', 'int'], ['DefaultColor', 'bool'],
               ['ColorRed', 'int'], ['ColorGreen', 'int'], ['ColorBlue', 'int'],
               ['DefaultWidth', 'bool'], ['DrawWidth', 'int'], ['VehicleDefaultColor', 'bool'],
               ['VehicleColorRed', 'int'], ['VehicleColorGreen', 'int'], ['VehicleColorBlue', 'int']],
      defaults: { VehicleDefaultColor: true, VehicleColorRed: 0, VehicleColorGreen: 0, VehicleColorBlue: 0 } },
    { key: 'sections', file: 'line_map_line_sections.ptf',
      fields: ints(['LineMapID', 'LineID', 'SectionID', 'GroupID', 'LineDirection',
                    'StartX', 'StartY', 'EndX', 'EndY', 'Degree']) },
    { key: 'connections', file: 'line_map_line_intersections.ptf',
      fields: ints(['LineMapID', 'LineID', 'XPos', 'YPos', 'Section', 'Group']).concat([['Ending', 'bool']]) },
    { key: 'textVisible', file: 'line_map_line_text_visible.ptf',
      fields: [['LineMapID', 'int'], ['LineID', 'int'], ['Start', 'bool'], ['End', 'bool'], ['Other', 'bool']] },
    { key: 'textColor', file: 'line_map_line_text_color.ptf',
      fields: [['LineMapID', 'int'], ['LineID', 'int'], ['DefaultColor', 'bool'],
               ['ColorRed', 'int'], ['ColorGreen', 'int'], ['ColorBlue', 'int'],
               ['DefaultBackgroundColor', 'bool'], ['BackgroundColorRed', 'int'],
               ['BackgroundColorGreen', 'int'], ['BackgroundColorBlue', 'int']] },
    { key: 'textOffset', file: 'line_map_line_text_offset.ptf',
      fields: ints(['LineMapID', 'LineID', 'Position', 'SectionID', 'X', 'Y']) }
  ];

  /* Tables held in one file per map; `prefix` + map id + '.ptf'. */
  var mapTables = [
    { key: 'stations', prefix: 'lms_',
      fields: ints(['LineID', 'LineSectionID', 'StationID', 'XPos', 'YPos']) },
    { key: 'stationPrefs', prefix: 'lmisp_',
      fields: ints(['LineID', 'IDType', 'IDValue', 'Position', 'OffsetX', 'OffsetY', 'TextDirection', 'Rotation']),
      renames: offsetRenames },
    { key: 'multiStationPrefs', prefix: 'lmimsp_',
      fields: ints(['StationID', 'Position', 'OffsetX', 'OffsetY', 'TextDirection', 'Rotation']),
      renames: offsetRenames }
  ];

  function mapTableFile(spec, mapId) {
    return spec.prefix + String(mapId) + '.ptf';
  }

  Corvetta.schema = {
    projectTables: projectTables,
    mapTables: mapTables,
    mapTableFile: mapTableFile,
    lineMapPrefsRenames: lineMapPrefsRenames
  };

  if (typeof module !== 'undefined' && module.exports) module.exports = Corvetta.schema;
})(typeof window !== 'undefined' ? window : globalThis);
