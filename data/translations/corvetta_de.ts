<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ArrangeNames</name>
    <message>
        <source>Error saving the file %1</source>
        <translation>Fehler beim Speichern der Datei %1</translation>
    </message>
    <message>
        <source>No name of the line map %1 collides with anything; nothing was changed.</source>
        <translation>Kein Name des Linienplans %1 berührt etwas; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Line map %1: %2 of %3 names and labels collided; %4 were placed anew.</source>
        <translation>Linienplan %1: %2 von %3 Namen und Beschriftungen berührten etwas; %4 wurden neu gesetzt.</translation>
    </message>
    <message>
        <source>Now no name collides with anything.</source>
        <translation>Jetzt berührt kein Name mehr etwas.</translation>
    </message>
    <message>
        <source>%1 found no free place and stand where they overlap least:</source>
        <translation>%1 fanden keinen freien Platz und stehen, wo sie am wenigsten überdecken:</translation>
    </message>
    <message>
        <source>The line map %1 does not exist.</source>
        <translation>Den Linienplan %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>There is no arrangement of names to undo.</source>
        <translation>Es gibt kein Anordnen der Namen, das sich rückgängig machen ließe.</translation>
    </message>
    <message>
        <source>The names of the line map %1 were changed after they were arranged; the arrangement cannot be undone.</source>
        <translation>Die Namen des Linienplans %1 wurden nach dem Anordnen geändert; das Anordnen kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>The names of the line map %1 stand as they did before they were arranged.</source>
        <translation>Die Namen des Linienplans %1 stehen wieder wie vor dem Anordnen.</translation>
    </message>
    <message>
        <source>Line map %1: %2 of %3 names and labels collided; 1 was placed anew.</source>
        <translation>Linienplan %1: %2 von %3 Namen und Beschriftungen berührten etwas; 1 wurde neu gesetzt.</translation>
    </message>
    <message>
        <source>1 found no free place and stands where it overlaps least:</source>
        <translation>1 fand keinen freien Platz und steht, wo er am wenigsten überdeckt:</translation>
    </message>
</context>
<context>
    <name>ColorChoice</name>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Oliv</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsie</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Türkis</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Individual</source>
        <translation>Individuell</translation>
    </message>
</context>
<context>
    <name>EditorPage</name>
    <message>
        <source>One step up (0°)</source>
        <translation>Ein Schritt nach oben (0°)</translation>
    </message>
    <message>
        <source>Up arrow or keypad 8</source>
        <translation>Pfeil nach oben oder Ziffernblock 8</translation>
    </message>
    <message>
        <source>One step up and right (45°)</source>
        <translation>Ein Schritt nach rechts oben (45°)</translation>
    </message>
    <message>
        <source>Page Up or keypad 9</source>
        <translation>Bild auf oder Ziffernblock 9</translation>
    </message>
    <message>
        <source>One step right (90°)</source>
        <translation>Ein Schritt nach rechts (90°)</translation>
    </message>
    <message>
        <source>Right arrow or keypad 6</source>
        <translation>Pfeil nach rechts oder Ziffernblock 6</translation>
    </message>
    <message>
        <source>One step down and right (135°)</source>
        <translation>Ein Schritt nach rechts unten (135°)</translation>
    </message>
    <message>
        <source>Page Down or keypad 3</source>
        <translation>Bild ab oder Ziffernblock 3</translation>
    </message>
    <message>
        <source>One step down (180°)</source>
        <translation>Ein Schritt nach unten (180°)</translation>
    </message>
    <message>
        <source>Down arrow or keypad 2</source>
        <translation>Pfeil nach unten oder Ziffernblock 2</translation>
    </message>
    <message>
        <source>One step down and left (225°)</source>
        <translation>Ein Schritt nach links unten (225°)</translation>
    </message>
    <message>
        <source>End or keypad 1</source>
        <translation>Ende oder Ziffernblock 1</translation>
    </message>
    <message>
        <source>One step left (270°)</source>
        <translation>Ein Schritt nach links (270°)</translation>
    </message>
    <message>
        <source>Left arrow or keypad 4</source>
        <translation>Pfeil nach links oder Ziffernblock 4</translation>
    </message>
    <message>
        <source>One step up and left (315°)</source>
        <translation>Ein Schritt nach links oben (315°)</translation>
    </message>
    <message>
        <source>Home or keypad 7</source>
        <translation>Pos1 oder Ziffernblock 7</translation>
    </message>
    <message>
        <source>Alt+</source>
        <translation>Alt+</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo the last change</source>
        <translation>Die letzte Änderung zurücknehmen</translation>
    </message>
    <message>
        <source>Undo: %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Strg+Z</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Redo the change undone last</source>
        <translation>Die zuletzt zurückgenommene Änderung wiederholen</translation>
    </message>
    <message>
        <source>Redo: %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z or Ctrl+Y</source>
        <translation>Strg+Umschalt+Z oder Strg+Y</translation>
    </message>
    <message>
        <source>Sa&amp;ve changes</source>
        <translation>Änderungen spei&amp;chern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Strg+S</translation>
    </message>
    <message>
        <source>&amp;Close without save</source>
        <translation>Schließen &amp;ohne Speichern</translation>
    </message>
</context>
<context>
    <name>FailedSave</name>
    <message>
        <source>The changes could not be saved:</source>
        <translation>Die Änderungen konnten nicht gespeichert werden:</translation>
    </message>
    <message>
        <source>They are still in the window: save again, or save the project in another folder with &quot;Save project as…&quot;.</source>
        <translation>Sie stehen noch im Fenster: Speichern Sie erneut, oder speichern Sie das Projekt mit „Projekt speichern unter …“ in einem anderen Ordner.</translation>
    </message>
    <message>
        <source>They are still in the window.</source>
        <translation>Sie stehen noch im Fenster.</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Save project as…</source>
        <translation>Projekt speichern unter …</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>Imported map</source>
        <translation>Importierter Plan</translation>
    </message>
    <message>
        <source>the automatic layout found no drawing that keeps the rules of a map.</source>
        <translation>Die automatische Anordnung fand keine Zeichnung, die die Regeln eines Plans einhält.</translation>
    </message>
    <message>
        <source>The map &quot;%1&quot; was drawn automatically: %2 × %3 pixels, raster %4, %5 stations on %6 stretches.</source>
        <translation>Der Plan „%1“ wurde automatisch gezeichnet: %2 × %3 Pixel, Raster %4, %5 Stationen auf %6 Abschnitten.</translation>
    </message>
    <message>
        <source>Its names could not be arranged.</source>
        <translation>Seine Namen konnten nicht angeordnet werden.</translation>
    </message>
    <message>
        <source>Its names were arranged: none touches another name, a line or a station.</source>
        <translation>Seine Namen wurden angeordnet: Keiner berührt einen anderen Namen, eine Linie oder eine Station.</translation>
    </message>
    <message>
        <source>Its names were arranged; %1 of %2 found no free place:</source>
        <translation>Seine Namen wurden angeordnet; %1 von %2 fanden keinen freien Platz:</translation>
    </message>
    <message>
        <source>… and %1 more.</source>
        <translation>… und %1 weitere.</translation>
    </message>
    <message>
        <source>No map was drawn. Draw one with Line maps.</source>
        <translation>Es wurde kein Plan gezeichnet. Zeichnen Sie einen unter „Linienpläne“.</translation>
    </message>
    <message>
        <source>No map was drawn: </source>
        <translation>Es wurde kein Plan gezeichnet: </translation>
    </message>
    <message>
        <source>The import was cancelled; nothing was written.</source>
        <translation>Der Import wurde abgebrochen; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>%1, row %2: </source>
        <extracomment>Begins a message about one row of a file of the feed: the file&apos;s name and the row&apos;s number.</extracomment>
        <translation>%1, Zeile %2: </translation>
    </message>
    <message>
        <source>The feed&apos;s %1 cannot be read: %2</source>
        <translation>Die Datei %1 des Feeds kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The feed&apos;s %1 cannot be read from the zip archive: %2</source>
        <translation>Die Datei %1 des Feeds kann nicht aus dem ZIP-Archiv gelesen werden: %2</translation>
    </message>
    <message>
        <source>The feed %1 is damaged: %2 in %3.</source>
        <extracomment>%1 is the archive, %2 what is wrong as the zip library says it (&quot;CRC error&quot;), %3 the file in it.</extracomment>
        <translation>Der Feed %1 ist beschädigt: %2 in %3.</translation>
    </message>
    <message>
        <source>The feed %1 does not exist.</source>
        <translation>Der Feed %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The feed %1 is not a zip archive that can be read: %2.</source>
        <translation>Der Feed %1 ist kein lesbares ZIP-Archiv: %2.</translation>
    </message>
    <message>
        <source>The feed&apos;s %1 has no column %2.</source>
        <translation>Die Datei %1 des Feeds hat keine Spalte %2.</translation>
    </message>
    <message>
        <source>The feed&apos;s %1 cannot be read: out of memory.</source>
        <translation>Die Datei %1 des Feeds kann nicht gelesen werden: nicht genug Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>The feed&apos;s %1 cannot be read: in row %2 a field runs on for more than 16 MB (a quotation mark that is never closed?).</source>
        <translation>Die Datei %1 des Feeds kann nicht gelesen werden: In Zeile %2 ist ein Feld länger als 16 MB (ein Anführungszeichen, das nie geschlossen wird?).</translation>
    </message>
    <message>
        <source>The feed&apos;s %1 is empty: it has not even a header.</source>
        <translation>Die Datei %1 des Feeds ist leer: Sie hat nicht einmal eine Kopfzeile.</translation>
    </message>
    <message>
        <source>The feed has no %1.</source>
        <translation>Dem Feed fehlt %1.</translation>
    </message>
    <message>
        <source>route_type &quot;%1&quot; is not a number.</source>
        <translation>route_type „%1“ ist keine Zahl.</translation>
    </message>
    <message>
        <source>the route &quot;%1&quot; is there twice.</source>
        <translation>Die Route „%1“ kommt zweimal vor.</translation>
    </message>
    <message>
        <source>the trip &quot;%1&quot; runs on the route &quot;%2&quot;, which routes.txt does not have.</source>
        <translation>Die Fahrt „%1“ gehört zur Route „%2“, die routes.txt nicht enthält.</translation>
    </message>
    <message>
        <source>the trip &quot;%1&quot; is there twice.</source>
        <translation>Die Fahrt „%1“ kommt zweimal vor.</translation>
    </message>
    <message>
        <source>the stop &quot;%1&quot; lies at %2, %3, which is no place on the globe.</source>
        <translation>Die Haltestelle „%1“ liegt bei %2, %3, und das ist kein Ort auf der Erde.</translation>
    </message>
    <message>
        <source>the stop &quot;%1&quot; is there twice.</source>
        <translation>Die Haltestelle „%1“ kommt zweimal vor.</translation>
    </message>
    <message>
        <source>the trip &quot;%1&quot; is not in trips.txt.</source>
        <translation>Die Fahrt „%1“ steht nicht in trips.txt.</translation>
    </message>
    <message>
        <source>the stop &quot;%1&quot; is not in stops.txt.</source>
        <translation>Die Haltestelle „%1“ steht nicht in stops.txt.</translation>
    </message>
    <message>
        <source>stop_sequence &quot;%1&quot; is not a number.</source>
        <translation>stop_sequence „%1“ ist keine Zahl.</translation>
    </message>
    <message>
        <source>Nothing to import: no route of the chosen types runs between two stations.</source>
        <translation>Nichts zu importieren: Keine Route der gewählten Arten fährt zwischen zwei Stationen.</translation>
    </message>
    <message>
        <source>1 route</source>
        <translation>1 Route</translation>
    </message>
    <message>
        <source>%1 routes</source>
        <translation>%1 Routen</translation>
    </message>
    <message>
        <source> The feed also has routes of these types: %1.</source>
        <translation> Der Feed hat außerdem Routen dieser Arten: %1.</translation>
    </message>
    <message>
        <source>The folder %1 already holds a project. An import writes a new project into a new or empty folder, or replaces a project when asked to.</source>
        <translation>Der Ordner %1 enthält bereits ein Projekt. Ein Import schreibt ein neues Projekt in einen neuen oder leeren Ordner oder ersetzt ein Projekt, wenn das verlangt wird.</translation>
    </message>
    <message>
        <source>The folder %1 holds more than a project (%2). An import writes a new project into a new or empty folder only, or in place of a project that is all its folder holds.</source>
        <translation>Der Ordner %1 enthält mehr als ein Projekt (%2). Ein Import schreibt ein neues Projekt nur in einen neuen oder leeren Ordner oder an die Stelle eines Projekts, das allein in seinem Ordner liegt.</translation>
    </message>
    <message>
        <source>The new project cannot be written: %1</source>
        <translation>Das neue Projekt kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>%1 could not be saved.</source>
        <translation>%1 konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>it cannot be moved to %1 (%2).</source>
        <translation>Es kann nicht nach %1 verschoben werden (%2).</translation>
    </message>
    <message>
        <source>the folder %1 changed while the import ran.</source>
        <translation>Der Ordner %1 hat sich während des Imports geändert.</translation>
    </message>
    <message>
        <source>no room beside %1 to set the old project aside (%2).</source>
        <translation>Neben %1 ist kein Platz, um das alte Projekt beiseitezulegen (%2).</translation>
    </message>
    <message>
        <source>the project in %1 cannot be set aside (%2).</source>
        <translation>Das Projekt in %1 kann nicht beiseitegelegt werden (%2).</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>no folder can be made in %1 (%2).</source>
        <translation>In %1 kann kein Ordner angelegt werden (%2).</translation>
    </message>
    <message>
        <source>its project file or preferences could not be saved.</source>
        <translation>Seine Projektdatei oder seine Einstellungen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>number %1</source>
        <translation>Nummer %1</translation>
    </message>
    <message>
        <source>The line graph is not valid JSON: %1 (at byte %2).</source>
        <translation>Der Liniengraph ist kein gültiges JSON: %1 (bei Byte %2).</translation>
    </message>
    <message>
        <source>The file is not a line graph: it holds no GeoJSON feature collection.</source>
        <translation>Die Datei ist kein Liniengraph: Sie enthält keine GeoJSON-FeatureCollection.</translation>
    </message>
    <message>
        <source>The station &quot;%1&quot; of the line graph has no valid coordinates.</source>
        <translation>Die Station „%1“ des Liniengraphen hat keine gültigen Koordinaten.</translation>
    </message>
    <message>
        <source>The edge %1 of the line graph names the node &quot;%2&quot;, which the file does not have.</source>
        <translation>Die Kante %1 des Liniengraphen nennt den Knoten „%2“, den die Datei nicht enthält.</translation>
    </message>
    <message>
        <source>The line graph holds no line between two stations: nothing to import.</source>
        <translation>Der Liniengraph enthält keine Linie zwischen zwei Stationen: Es gibt nichts zu importieren.</translation>
    </message>
    <message>
        <source>The line graph %1 cannot be read: %2</source>
        <translation>Der Liniengraph %1 kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>ImportNetworkCommand</name>
    <message>
        <source>Import network</source>
        <translation>Netz importieren</translation>
    </message>
    <message>
        <source>Merge stop posts</source>
        <translation>Haltepositionen zusammenlegen</translation>
    </message>
    <message>
        <source>1 group of stops</source>
        <translation>1 Gruppe von Haltepunkten</translation>
    </message>
    <message>
        <source>%1 groups of stops</source>
        <translation>%1 Gruppen von Haltepunkten</translation>
    </message>
    <message>
        <source>Stop posts: %1 in the feed named alike but for a number of one or two digits, within %2 m (&quot;Main Street 01&quot;, &quot;Main Street 02&quot;). Merged, each group is one station named without the number.</source>
        <translation>Haltepositionen: %1 im Feed, deren Namen sich nur in einer ein- oder zweistelligen Nummer unterscheiden, innerhalb von %2 m („Hauptstraße 01“, „Hauptstraße 02“). Zusammengelegt ist jede Gruppe eine Station, benannt ohne die Nummer.</translation>
    </message>
    <message>
        <source>Networks (*.zip *.geojson *.json stops.txt);;GTFS feeds: zip archive or the stops.txt of a folder (*.zip stops.txt);;Line graphs (*.geojson *.json);;All files (*)</source>
        <translation>Netze (*.zip *.geojson *.json stops.txt);;GTFS-Fahrplandaten: ZIP-Archiv oder die stops.txt eines Ordners (*.zip stops.txt);;Liniengraphen (*.geojson *.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>Lesen …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Drawing the first map…</source>
        <translation>Der erste Plan wird gezeichnet …</translation>
    </message>
    <message>
        <source>Reading %1: %2 rows</source>
        <translation>%1 wird gelesen: %2 Zeilen</translation>
    </message>
    <message>
        <source>The import was cancelled; nothing was written.</source>
        <translation>Der Import wurde abgebrochen; nichts wurde geschrieben.</translation>
    </message>
    <message>
        <source>Save imported project</source>
        <translation>Importiertes Projekt speichern</translation>
    </message>
    <message>
        <source>Corvetta Project (*.ppr)</source>
        <translation>Corvetta-Projekt (*.ppr)</translation>
    </message>
    <message>
        <source>1 route</source>
        <translation>1 Route</translation>
    </message>
    <message>
        <source>%1 routes</source>
        <translation>%1 Routen</translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <translation>%1 (%2): %3</translation>
    </message>
    <message>
        <source>Import the routes of these types:</source>
        <translation>Die Routen dieser Arten importieren:</translation>
    </message>
    <message>
        <source>No route type was chosen, so nothing was imported.</source>
        <translation>Es wurde keine Routenart gewählt, daher wurde nichts importiert.</translation>
    </message>
    <message>
        <source>1 station</source>
        <translation>1 Station</translation>
    </message>
    <message>
        <source>%1 stations</source>
        <translation>%1 Stationen</translation>
    </message>
    <message>
        <source>1 line</source>
        <translation>1 Linie</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1 Linien</translation>
    </message>
    <message>
        <source>Imported %1 and %2 into %3.</source>
        <translation>%1 und %2 wurden nach %3 importiert.</translation>
    </message>
    <message>
        <source>The stations stand for %1 stops of the source.</source>
        <translation>Die Stationen stehen für %1 Haltepunkte der Quelle.</translation>
    </message>
    <message>
        <source>Stop posts merged: the posts of 1 stop are now one station.</source>
        <translation>Haltepositionen zusammengelegt: Die Positionen einer Haltestelle sind nun eine Station.</translation>
    </message>
    <message>
        <source>Stop posts merged: the posts of %1 stops are now one station each.</source>
        <translation>Haltepositionen zusammengelegt: Die Positionen von %1 Haltestellen sind nun je eine Station.</translation>
    </message>
    <message>
        <source>Express stretches folded into the way through the stations they pass: %1.</source>
        <translation>Expressabschnitte, die nun über die durchfahrenen Stationen führen: %1.</translation>
    </message>
    <message>
        <source>Skipped, of a route type not chosen: %1.</source>
        <translation>Übersprungen, von einer nicht gewählten Routenart: %1.</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> und %1 weitere</translation>
    </message>
    <message>
        <source>Skipped, without trips: %1.</source>
        <translation>Übersprungen, ohne Fahrten: %1.</translation>
    </message>
    <message>
        <source>Skipped, serving fewer than two stations: %1.</source>
        <translation>Übersprungen, mit weniger als zwei Stationen: %1.</translation>
    </message>
    <message>
        <source>The line graph holds %1 and %2:</source>
        <translation>Der Liniengraph enthält %1 und %2:</translation>
    </message>
    <message>
        <source>%1: 1 station</source>
        <translation>%1: 1 Station</translation>
    </message>
    <message>
        <source>%1: %2 stations</source>
        <translation>%1: %2 Stationen</translation>
    </message>
</context>
<context>
    <name>MapEditor</name>
    <message>
        <source>Draw automatically</source>
        <translation>Automatisch zeichnen</translation>
    </message>
    <message>
        <source>Error loading the file %1!</source>
        <translation>Fehler beim Laden der Datei %1!</translation>
    </message>
    <message>
        <source>Start of line</source>
        <translation>Linienanfang</translation>
    </message>
    <message>
        <source>End of line</source>
        <translation>Linienende</translation>
    </message>
    <message>
        <source>Line has not been created</source>
        <translation>Die Linie wurde auf diesem Plan noch nicht gezeichnet</translation>
    </message>
    <message>
        <source>Error saving the file %1</source>
        <translation>Fehler beim Speichern der Datei %1</translation>
    </message>
    <message>
        <source>Line: %1</source>
        <translation>Linie: %1</translation>
    </message>
    <message>
        <source>Line text defaults</source>
        <translation>Standard für Linientext</translation>
    </message>
    <message>
        <source>Show line text</source>
        <translation>Linientext zeigen</translation>
    </message>
    <message>
        <source>Line text colour defaults</source>
        <translation>Standardfarben des Linientextes</translation>
    </message>
    <message>
        <source>Line text colour</source>
        <translation>Farbe des Linientextes</translation>
    </message>
    <message>
        <source>Line text offset</source>
        <translation>Verschiebung des Linientextes</translation>
    </message>
    <message>
        <source>The line map %1 cannot be edited: its size of %2 × %3 pixels is damaged.</source>
        <translation>Der Linienplan %1 kann nicht bearbeitet werden: Seine Größe von %2 × %3 Pixeln ist beschädigt.</translation>
    </message>
    <message>
        <source>Drawing step</source>
        <translation>Zeichenschritt</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Move sections</source>
        <translation>Abschnitte verschieben</translation>
    </message>
    <message>
        <source>Adjust section</source>
        <translation>Abschnitt anpassen</translation>
    </message>
    <message>
        <source>Delete section</source>
        <translation>Abschnitt löschen</translation>
    </message>
    <message>
        <source>Delete all sections</source>
        <translation>Alle Abschnitte löschen</translation>
    </message>
    <message>
        <source>Line colour</source>
        <translation>Linienfarbe</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Linienbreite</translation>
    </message>
    <message>
        <source>Cursor position (x,y): [%1, %2]</source>
        <translation>Cursorposition (x,y): [%1, %2]</translation>
    </message>
    <message>
        <source>Error creating station entries</source>
        <translation>Fehler beim Anlegen der Stationseinträge</translation>
    </message>
    <message>
        <source>Station on</source>
        <translation>Station ein</translation>
    </message>
    <message>
        <source>Station off</source>
        <translation>Station aus</translation>
    </message>
    <message>
        <source>Hide all</source>
        <translation>Alle ausblenden</translation>
    </message>
    <message>
        <source>Move station</source>
        <translation>Station verschieben</translation>
    </message>
    <message>
        <source>Place station</source>
        <translation>Station setzen</translation>
    </message>
    <message>
        <source>Change direction?</source>
        <translation>Richtung ändern?</translation>
    </message>
    <message>
        <source>Now %1, the first station of the list, is taken to stand at the start of the drawn line and %2 at its end (both named in red on the map). Yes turns this round: %2 at the start, %1 at the end.</source>
        <translation>Jetzt steht %1, die erste Station der Liste, am Anfang der gezeichneten Linie und %2 an ihrem Ende (beide rot im Plan benannt). „Ja“ dreht das um: %2 an den Anfang, %1 an das Ende.</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Distribute stations</source>
        <translation>Stationen verteilen</translation>
    </message>
    <message>
        <source>Use defaults</source>
        <translation>Standardwerte verwenden</translation>
    </message>
    <message>
        <source>Station text position</source>
        <translation>Lage des Stationstextes</translation>
    </message>
    <message>
        <source>Station text offset</source>
        <translation>Verschiebung des Stationstextes</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>Transfer text position</source>
        <translation>Lage des Umsteigetextes</translation>
    </message>
    <message>
        <source>Transfer text placement</source>
        <translation>Ausrichtung des Umsteigetextes</translation>
    </message>
    <message>
        <source>Transfer text direction</source>
        <translation>Richtung des Umsteigetextes</translation>
    </message>
    <message>
        <source>Transfer text offset</source>
        <translation>Verschiebung des Umsteigetextes</translation>
    </message>
    <message>
        <source>The line map %1 cannot be edited: at %2 × %3 pixels it is too large (a map has at most %4 pixels a side and %5 pixels in all).</source>
        <translation>Der Linienplan %1 kann nicht bearbeitet werden: Mit %2 × %3 Pixeln ist er zu groß (ein Plan hat höchstens %4 Pixel je Seite und %5 Pixel insgesamt).</translation>
    </message>
</context>
<context>
    <name>MapLayout</name>
    <message>
        <source>Error saving the file %1</source>
        <translation>Fehler beim Speichern der Datei %1</translation>
    </message>
    <message>
        <source>The map &quot;%1&quot; was drawn: %2 stations, %3 stretches between them.</source>
        <translation>Der Plan „%1“ wurde gezeichnet: %2 Stationen, %3 Abschnitte zwischen ihnen.</translation>
    </message>
    <message>
        <source>The map could not be arranged; nothing was written.</source>
        <translation>Der Plan konnte nicht angeordnet werden; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>The map has no lines drawn and the project keeps no geographic positions of its stations: there is nothing to start from.</source>
        <translation>Im Plan sind keine Linien gezeichnet, und das Projekt kennt keine geografische Lage seiner Stationen: Es gibt nichts, wovon das Anordnen ausgehen kann.</translation>
    </message>
    <message>
        <source>The station %1 has no geographic position.</source>
        <translation>Die Station %1 hat keine geografische Lage.</translation>
    </message>
    <message>
        <source>There is no line map %1.</source>
        <translation>Es gibt keinen Linienplan %1.</translation>
    </message>
    <message>
        <source>Arranging the map was cancelled.</source>
        <translation>Das Anordnen des Plans wurde abgebrochen.</translation>
    </message>
    <message>
        <source>There is nothing to arrange: no line runs between two stations.</source>
        <translation>Es gibt nichts anzuordnen: Keine Linie verbindet zwei Stationen.</translation>
    </message>
    <message>
        <source>The stations lie too far apart for the distances between them: the map would need more than %1 grid cells.</source>
        <translation>Die Stationen liegen für die Abstände zwischen ihnen zu weit auseinander: Der Plan bräuchte mehr als %1 Rasterfelder.</translation>
    </message>
    <message>
        <source>The network cannot be arranged on the raster: some stretches between stations find no way that keeps clear of the others.</source>
        <translation>Das Netz lässt sich nicht auf dem Raster anordnen: Für einige Abschnitte zwischen Stationen findet sich kein Weg, der den anderen ausweicht.</translation>
    </message>
    <message>
        <source>The network cannot be arranged on the raster: a row of stations finds no room on its way.</source>
        <translation>Das Netz lässt sich nicht auf dem Raster anordnen: Eine Reihe von Stationen findet auf ihrem Weg keinen Platz.</translation>
    </message>
    <message>
        <source>The lines cannot be drawn side by side: the bundles of lines do not fit between the stations.</source>
        <translation>Die Linien lassen sich nicht nebeneinander zeichnen: Die Linienbündel passen nicht zwischen die Stationen.</translation>
    </message>
    <message>
        <source>The network needs a map of at least %1 × %2 pixels; the largest allowed is %3 × %4 pixels and %5 million pixels in all.</source>
        <translation>Das Netz braucht einen Plan von mindestens %1 × %2 Pixeln; erlaubt sind höchstens %3 × %4 Pixel und insgesamt %5 Millionen Pixel.</translation>
    </message>
    <message>
        <source>The network cannot be arranged on the raster without breaking the map&apos;s rules (%1 problems remain).</source>
        <translation>Das Netz lässt sich nicht auf dem Raster anordnen, ohne die Regeln des Plans zu verletzen (%1 Probleme bleiben).</translation>
    </message>
    <message>
        <source>%1 does not stand on a node of the grid.</source>
        <translation>%1 steht auf keinem Knoten des Rasters.</translation>
    </message>
    <message>
        <source>%1 and %2 stand on one point.</source>
        <translation>%1 und %2 stehen auf einem Punkt.</translation>
    </message>
    <message>
        <source>%1 is not drawn.</source>
        <translation>%1 ist nicht gezeichnet.</translation>
    </message>
    <message>
        <source>Line %1 is not drawn.</source>
        <translation>Die Linie %1 ist nicht gezeichnet.</translation>
    </message>
    <message>
        <source>Line %1 stops at %2 off its way.</source>
        <translation>Die Linie %1 hält in %2 abseits ihres Weges.</translation>
    </message>
    <message>
        <source>Line %1 does not stop at %2.</source>
        <translation>Die Linie %1 hält nicht in %2.</translation>
    </message>
    <message>
        <source>A section of line %1 runs in none of the eight directions.</source>
        <translation>Ein Abschnitt der Linie %1 verläuft in keiner der acht Richtungen.</translation>
    </message>
    <message>
        <source>The ways %1 – %2 and %3 – %4 cross or run on one another between stations.</source>
        <translation>Die Wege %1 – %2 und %3 – %4 kreuzen sich oder liegen aufeinander zwischen Stationen.</translation>
    </message>
    <message>
        <source>The ways at %1 leave it in another order than in the geography.</source>
        <translation>Die Wege verlassen %1 in einer anderen Reihenfolge als in der Geografie.</translation>
    </message>
    <message>
        <source>%1 – %2 runs %3° off its direction.</source>
        <translation>%1 – %2 weicht %3° von seiner Richtung ab.</translation>
    </message>
    <message>
        <source>Line %1 turns back sharply at %2.</source>
        <translation>Die Linie %1 wendet in %2 scharf.</translation>
    </message>
    <message>
        <source>Lines %1 and %2 run on one another or cross away from a station, near %3.</source>
        <translation>Die Linien %1 und %2 liegen aufeinander oder kreuzen sich abseits einer Station, nahe %3.</translation>
    </message>
    <message>
        <source>The automatic layout drew a map that breaks rules no map may break:</source>
        <translation>Die automatische Anordnung hat einen Plan gezeichnet, der Regeln bricht, die kein Plan brechen darf:</translation>
    </message>
    <message>
        <source>… and %1 more.</source>
        <translation>… und %1 weitere.</translation>
    </message>
</context>
<context>
    <name>MapOutput</name>
    <message>
        <source>en_US</source>
        <comment>the locale whose number format the messages use</comment>
        <translation>de_DE</translation>
    </message>
    <message>
        <source>The settings of the line map %1 were not found in %2.</source>
        <translation>Die Einstellungen des Linienplans %1 stehen nicht in %2.</translation>
    </message>
    <message>
        <source>The line map %1 has no size (%2 x %3 pixel).</source>
        <translation>Der Linienplan %1 hat keine Größe (%2 × %3 Pixel).</translation>
    </message>
    <message>
        <source>Value too small: the image must be at least 1 pixel wide and high</source>
        <translation>Wert zu klein: Das Bild muss mindestens 1 Pixel breit und hoch sein</translation>
    </message>
    <message>
        <source>There is no image to save.</source>
        <translation>Es gibt kein Bild zum Speichern.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Value above maximum image size (width x height) of 530 megapixels</source>
        <translation>Wert über der größten Bildgröße (Breite × Höhe) von 530 Megapixeln</translation>
    </message>
    <message>
        <source>The line map %1 cannot be drawn: brought down from %2 x %3 to at most %4 pixel, it would be %5 x %6 pixel at a zoom of %7 %.</source>
        <translation>Der Linienplan %1 kann nicht gezeichnet werden: Von %2 × %3 auf höchstens %4 Pixel verkleinert, wäre er %5 × %6 Pixel groß, bei einem Zoom von %7 %.</translation>
    </message>
    <message>
        <source>Value above the allowed maximum of %1 Pixel width and height</source>
        <translation>Wert über dem erlaubten Höchstwert von %1 Pixeln Breite und Höhe</translation>
    </message>
    <message>
        <source>Maximum allowed is %1 Pixel</source>
        <translation>Erlaubt sind höchstens %1 Pixel</translation>
    </message>
    <message>
        <source>Image size: %1 pixel</source>
        <translation>Bildgröße: %1 Pixel</translation>
    </message>
    <message>
        <source>%1 Bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>Storage location (display/clipboard): %1</source>
        <translation>Speicherbedarf (Anzeige/Zwischenablage): %1</translation>
    </message>
    <message>
        <source>The file %1 was not saved: choose a name ending in .jpg, .jpeg, .bmp, .png, .svg or .pdf.</source>
        <translation>Die Datei %1 wurde nicht gespeichert: Wählen Sie einen Namen, der auf .jpg, .jpeg, .bmp, .png, .svg oder .pdf endet.</translation>
    </message>
    <message>
        <source>The SVG document could not be started.</source>
        <translation>Das SVG-Dokument konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The PDF document could not be started.</source>
        <translation>Das PDF-Dokument konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>%1 x %2 pixel</source>
        <translation>%1 × %2 Pixel</translation>
    </message>
    <message>
        <source>A %1 picture can be at most %2 pixel wide and high; at this size it would be %3. Choose a smaller size, or save as SVG or PDF, which can be of any size.</source>
        <translation>Ein %1-Bild kann höchstens %2 Pixel breit und hoch sein; in dieser Größe wäre es %3. Wählen Sie eine kleinere Größe, oder speichern Sie als SVG oder PDF, die beliebig groß sein können.</translation>
    </message>
    <message>
        <source>An SVG drawing can be at most %1 pixel wide and high; at this size it would be %2.</source>
        <translation>Eine SVG-Zeichnung kann höchstens %1 Pixel breit und hoch sein; in dieser Größe wäre sie %2.</translation>
    </message>
    <message>
        <source>A PDF drawing can be at most %1 pixel wide and high; at this size it would be %2.</source>
        <translation>Eine PDF-Zeichnung kann höchstens %1 Pixel breit und hoch sein; in dieser Größe wäre sie %2.</translation>
    </message>
    <message>
        <source>%1, %2 of memory while it is made</source>
        <translation>%1, beim Erstellen %2 Arbeitsspeicher</translation>
    </message>
    <message>
        <source>A picture of %1 x %2 pixel needs about %3 of memory while it is made, but only %4 are free. Choose a smaller size, or save as SVG or PDF.</source>
        <translation>Ein Bild von %1 × %2 Pixeln braucht beim Erstellen etwa %3 Arbeitsspeicher, frei sind aber nur %4. Wählen Sie eine kleinere Größe, oder speichern Sie als SVG oder PDF.</translation>
    </message>
</context>
<context>
    <name>MapPrefs</name>
    <message>
        <source>Bitmaps (*.bmp);;JPEG (*.jpg *.jpeg);;GIF (*.gif)</source>
        <translation>Bitmaps (*.bmp);;JPEG-Grafik (*.jpg *.jpeg);;GIF-Grafik (*.gif)</translation>
    </message>
    <message>
        <source>File %1 (line-map-preferences) not found</source>
        <translation>Datei %1 (Einstellungen der Linienpläne) nicht gefunden</translation>
    </message>
</context>
<context>
    <name>NameArrangement</name>
    <message>
        <source>line %1</source>
        <translation>Linie %1</translation>
    </message>
    <message>
        <source>the symbol of %1</source>
        <translation>das Symbol von %1</translation>
    </message>
    <message>
        <source>its own symbol</source>
        <translation>das eigene Symbol</translation>
    </message>
    <message>
        <source>the name %1</source>
        <translation>den Namen %1</translation>
    </message>
    <message>
        <source>the label of line %1 at its start</source>
        <translation>die Beschriftung der Linie %1 am Anfang</translation>
    </message>
    <message>
        <source>the label of line %1 at its end</source>
        <translation>die Beschriftung der Linie %1 am Ende</translation>
    </message>
    <message>
        <source>the edge of the map</source>
        <translation>den Rand des Plans</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>The label of line %1 at its start touches %2.</source>
        <translation>Die Beschriftung der Linie %1 am Anfang berührt %2.</translation>
    </message>
    <message>
        <source>The label of line %1 at its end touches %2.</source>
        <translation>Die Beschriftung der Linie %1 am Ende berührt %2.</translation>
    </message>
    <message>
        <source>%1 touches %2.</source>
        <translation>%1 berührt %2.</translation>
    </message>
</context>
<context>
    <name>NewProjectFolder</name>
    <message>
        <source>The folder %1 holds the open project. Choose a new or empty folder.</source>
        <translation>Im Ordner %1 liegt das geöffnete Projekt. Wählen Sie einen neuen oder leeren Ordner.</translation>
    </message>
    <message>
        <source>The folder %1 already holds a project. Choose a new or empty folder.</source>
        <translation>Der Ordner %1 enthält bereits ein Projekt. Wählen Sie einen neuen oder leeren Ordner.</translation>
    </message>
    <message>
        <source>The folder %1 already holds a project. Replace that project with the imported network? Everything of the project there is deleted.</source>
        <translation>Der Ordner %1 enthält bereits ein Projekt. Dieses Projekt durch das importierte Netz ersetzen? Alles, was zum Projekt dort gehört, wird gelöscht.</translation>
    </message>
    <message>
        <source>The folder %1 holds other files, and so does %2 in it. Choose a new or empty folder for the imported project.</source>
        <translation>Der Ordner %1 enthält andere Dateien, ebenso %2 darin. Wählen Sie einen neuen oder leeren Ordner für das importierte Projekt.</translation>
    </message>
    <message>
        <source>The folder %1 holds other files, and so does %2 in it. Choose a new or empty folder for the project.</source>
        <translation>Der Ordner %1 enthält andere Dateien, ebenso %2 darin. Wählen Sie einen neuen oder leeren Ordner für das Projekt.</translation>
    </message>
    <message>
        <source>The folder %1 holds other files. Put the imported project into a new folder %2 there?</source>
        <translation>Der Ordner %1 enthält andere Dateien. Das importierte Projekt dort in einen neuen Ordner %2 legen?</translation>
    </message>
    <message>
        <source>The folder %1 holds other files. Put the project into a new folder %2 there?</source>
        <translation>Der Ordner %1 enthält andere Dateien. Das Projekt dort in einen neuen Ordner %2 legen?</translation>
    </message>
</context>
<context>
    <name>Project</name>
    <message>
        <source>The grid width of this map was %1. The template&apos;s grid width %2 is used instead; save the settings to keep it.</source>
        <translation>Die Rasterweite dieses Plans war %1. Stattdessen gilt die Rasterweite %2 der Vorlage; speichern Sie die Einstellungen, um sie zu behalten.</translation>
    </message>
    <message>
        <source>The project folder is read-only: changes cannot be saved.</source>
        <translation>Der Projektordner ist schreibgeschützt: Änderungen können nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The last save of the project was cut short and cannot be undone, so some of its files may not fit together: %1</source>
        <translation>Das letzte Speichern des Projekts wurde abgebrochen und lässt sich nicht rückgängig machen; einige seiner Dateien passen daher womöglich nicht zusammen: %1</translation>
    </message>
    <message>
        <source>Project-file %1 not found</source>
        <translation>Projektdatei %1 nicht gefunden</translation>
    </message>
    <message>
        <source>The sample project could not be copied to %1.</source>
        <translation>Das Beispielprojekt konnte nicht nach %1 kopiert werden.</translation>
    </message>
    <message>
        <source>Error saving the file %1</source>
        <translation>Fehler beim Speichern der Datei %1</translation>
    </message>
    <message>
        <source>Map %1</source>
        <translation>Plan %1</translation>
    </message>
    <message>
        <source>Linemap already exists</source>
        <translation>Der Linienplan existiert bereits</translation>
    </message>
    <message>
        <source>Error changing the mapname %1 in %2</source>
        <translation>Fehler beim Ändern des Plannamens %1 in %2</translation>
    </message>
    <message>
        <source>Error deleting the linemap %1</source>
        <translation>Fehler beim Löschen des Linienplans %1</translation>
    </message>
    <message>
        <source>No lines exist!</source>
        <translation>Es gibt noch keine Linien!</translation>
    </message>
    <message>
        <source>No new station can be added: the largest station ID is %1, the highest ID there is.</source>
        <translation>Es kann keine Station mehr angelegt werden: Die größte Stations-ID ist %1, die höchste mögliche ID.</translation>
    </message>
    <message>
        <source>No new line can be added: the largest line ID is %1, the highest ID there is.</source>
        <translation>Es kann keine Linie mehr angelegt werden: Die größte Linien-ID ist %1, die höchste mögliche ID.</translation>
    </message>
    <message>
        <source>No new line map can be added: the largest line map ID is %1, the highest ID there is.</source>
        <translation>Es kann kein Linienplan mehr angelegt werden: Die größte Linienplan-ID ist %1, die höchste mögliche ID.</translation>
    </message>
    <message>
        <source>The following stations could not be saved: %1</source>
        <translation>Die folgenden Stationen konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>The following stations already existed: %1</source>
        <translation>Die folgenden Stationen gab es bereits: %1</translation>
    </message>
    <message>
        <source>Error changing the station %1 in %2!</source>
        <translation>Fehler beim Ändern der Station %1 in %2!</translation>
    </message>
    <message>
        <source>Error deleting the station: %1 !</source>
        <translation>Fehler beim Löschen der Station: %1!</translation>
    </message>
    <message>
        <source>Line already exists</source>
        <translation>Die Linie existiert bereits</translation>
    </message>
    <message>
        <source>Error changing the line %1 in %2</source>
        <translation>Fehler beim Ändern der Linie %1 in %2</translation>
    </message>
    <message>
        <source>Error deleting the line %1</source>
        <translation>Fehler beim Löschen der Linie %1</translation>
    </message>
    <message>
        <source>Error removing the stations of the line %1 from the line maps</source>
        <translation>Fehler beim Entfernen der Stationen der Linie %1 aus den Linienplänen</translation>
    </message>
    <message>
        <source>Error loading the file %1!</source>
        <translation>Fehler beim Laden der Datei %1!</translation>
    </message>
    <message>
        <source>Error when creating the backup file for %1</source>
        <translation>Fehler beim Anlegen der Sicherungsdatei für %1</translation>
    </message>
    <message>
        <source>File %1 not found</source>
        <translation>Datei %1 nicht gefunden</translation>
    </message>
    <message>
        <source>Preferences file (%1) not found</source>
        <translation>Einstellungsdatei (%1) nicht gefunden</translation>
    </message>
    <message>
        <source>Error saving the preferences file %1</source>
        <translation>Fehler beim Speichern der Einstellungsdatei %1</translation>
    </message>
    <message>
        <source>Station-file %1 not found</source>
        <translation>Stationsdatei %1 nicht gefunden</translation>
    </message>
    <message>
        <source>Line-file %1 not found</source>
        <translation>Liniendatei %1 nicht gefunden</translation>
    </message>
    <message>
        <source>File %1 (new stations) not found</source>
        <translation>Datei %1 (neue Stationen) nicht gefunden</translation>
    </message>
    <message>
        <source>File %1 (lines-stations connections) not found</source>
        <translation>Datei %1 (Stationen der Linien) nicht gefunden</translation>
    </message>
    <message>
        <source>File %1 (line-graphic) not found</source>
        <translation>Datei %1 (Linienfarben) nicht gefunden</translation>
    </message>
    <message>
        <source>File %1 (line-maps) not found</source>
        <translation>Datei %1 (Linienpläne) nicht gefunden</translation>
    </message>
    <message>
        <source>Error converting files from ASCII to Unicode (UTF8)!</source>
        <translation>Fehler beim Umwandeln der Dateien von ASCII nach Unicode (UTF-8)!</translation>
    </message>
    <message>
        <source>Error saving the project file %1</source>
        <translation>Fehler beim Speichern der Projektdatei %1</translation>
    </message>
    <message>
        <source>Error by load PTF-File: %1</source>
        <translation>Fehler beim Laden der PTF-Datei: %1</translation>
    </message>
    <message>
        <source>ANSI conversion to Unicode and load project?</source>
        <translation>Projekt von ANSI nach Unicode umwandeln und laden?</translation>
    </message>
    <message>
        <source>See manual, chapter &quot;2.2. Open an existing project&quot;</source>
        <translation>Siehe Handbuch, Kapitel „2.2. Open an existing project“</translation>
    </message>
    <message>
        <source>File %1 (station-positions) not found</source>
        <translation>Datei %1 (Lage der Stationen) nicht gefunden</translation>
    </message>
    <message>
        <source>File %1 (line-edges) not found</source>
        <translation>Datei %1 (Verbindungen der Linien) nicht gefunden</translation>
    </message>
    <message>
        <source> (arranged)</source>
        <translation> (angeordnet)</translation>
    </message>
    <message>
        <source> (arranged %1)</source>
        <translation> (angeordnet %1)</translation>
    </message>
    <message>
        <source>The project was written by an older version of the program. Its texts were converted to UTF-8 in memory only; its files are left as they are (opening it in the program converts them).</source>
        <translation>Das Projekt wurde von einer älteren Version des Programms geschrieben. Seine Texte wurden nur im Speicher nach UTF-8 umgewandelt; seine Dateien bleiben, wie sie sind (beim Öffnen im Programm werden sie umgewandelt).</translation>
    </message>
    <message>
        <source>The project is already in the folder %1.</source>
        <translation>Das Projekt liegt bereits im Ordner %1.</translation>
    </message>
    <message>
        <source>The folder %1 is not empty; choose a new or empty folder.</source>
        <translation>Der Ordner %1 ist nicht leer; wählen Sie einen neuen oder leeren Ordner.</translation>
    </message>
    <message>
        <source>The project could not be copied to %1: %2</source>
        <translation>Das Projekt konnte nicht nach %1 kopiert werden: %2</translation>
    </message>
    <message>
        <source>the folder cannot be made</source>
        <translation>der Ordner lässt sich nicht anlegen</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>Warnings (%1):</source>
        <translation>Warnungen (%1):</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>RouteLine</name>
    <message>
        <source>Draw automatically</source>
        <translation>Automatisch zeichnen</translation>
    </message>
    <message>
        <source>Line %1 was drawn along its cheapest way; it breaks these rules of the map (%2):</source>
        <translation>Linie %1 wurde auf ihrem günstigsten Weg gezeichnet; sie verletzt diese Regeln des Linienplans (%2):</translation>
    </message>
    <message>
        <source>Whole line</source>
        <translation>Ganze Linie</translation>
    </message>
    <message>
        <source>From its last drawn station</source>
        <translation>Ab ihrer letzten gezeichneten Station</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Line %1 is drawn in part. Draw the whole line anew, or go on from where its drawing ends?</source>
        <translation>Linie %1 ist zum Teil gezeichnet. Die ganze Linie neu zeichnen oder dort weiterzeichnen, wo ihre Zeichnung endet?</translation>
    </message>
    <message>
        <source>Line %1 is drawn on this map already. Draw it anew?</source>
        <translation>Linie %1 ist auf diesem Linienplan schon gezeichnet. Neu zeichnen?</translation>
    </message>
    <message>
        <source>Line %1 has no stretch left to draw on this map.</source>
        <translation>Linie %1 hat auf diesem Linienplan keinen Abschnitt mehr zu zeichnen.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1: keeps the map's rules.</source>
        <translation>%1: hält die Regeln des Linienplans ein.</translation>
    </message>
    <message>
        <source>Add lines automatically</source>
        <translation>Linien automatisch hinzufügen</translation>
    </message>
    <message>
        <source>%1 of %2 lines were drawn into the map:</source>
        <translation>%1 von %2 Linien wurden in den Linienplan gezeichnet:</translation>
    </message>
    <message>
        <source>%1 cannot be drawn automatically: none of its stations is on the map, and the project keeps no positions to place them by. Place one of its stations first.</source>
        <translation>%1 kann nicht automatisch gezeichnet werden: keine ihrer Stationen ist auf dem Linienplan, und das Projekt kennt keine geografische Lage, nach der sie sich platzieren ließen. Platzieren Sie zuerst eine ihrer Stationen.</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Linie %1</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>Linie %1</translation>
    </message>
    <message>
        <source>%1: no place was found for %2.</source>
        <translation>%1: für %2 wurde kein Platz gefunden.</translation>
    </message>
    <message>
        <source>%1: no room for %2 between %3 and %4.</source>
        <translation>%1: kein Platz für %2 zwischen %3 und %4.</translation>
    </message>
    <message>
        <source>between %1 and %2</source>
        <translation>zwischen %1 und %2</translation>
    </message>
    <message>
        <source>%1 runs on top of %2 %3.</source>
        <translation>%1 verläuft auf %2 %3.</translation>
    </message>
    <message>
        <source>%1 runs on top of another line %2.</source>
        <translation>%1 verläuft auf einer anderen Linie %2.</translation>
    </message>
    <message>
        <source>%1 passes through the symbol of %2 %3.</source>
        <translation>%1 führt durch das Symbol von %2 %3.</translation>
    </message>
    <message>
        <source>%1 crosses another line not at a right angle %2.</source>
        <translation>%1 kreuzt eine andere Linie nicht im rechten Winkel %2.</translation>
    </message>
    <message>
        <source>%1 turns sharply %2.</source>
        <translation>%1 knickt scharf ab %2.</translation>
    </message>
    <message>
        <source>%1 turns sharply at %2.</source>
        <translation>%1 knickt bei %2 scharf ab.</translation>
    </message>
    <message>
        <source>%1 crosses %2 between %3 and %4.</source>
        <translation>%1 kreuzt %2 zwischen %3 und %4.</translation>
    </message>
    <message>
        <source>There is no line %1.</source>
        <translation>Es gibt keine Linie %1.</translation>
    </message>
    <message>
        <source>The map shows %1 already; nothing was drawn.</source>
        <translation>Der Linienplan zeigt %1 schon; es wurde nichts gezeichnet.</translation>
    </message>
</context>
<context>
    <name>RouteType</name>
    <message>
        <source>Tram</source>
        <translation>Straßenbahn</translation>
    </message>
    <message>
        <source>Subway</source>
        <translation>U-Bahn</translation>
    </message>
    <message>
        <source>Rail</source>
        <translation>Eisenbahn</translation>
    </message>
    <message>
        <source>Bus</source>
        <translation>Bus</translation>
    </message>
    <message>
        <source>Ferry</source>
        <translation>Fähre</translation>
    </message>
    <message>
        <source>Cable tram</source>
        <translation>Kabelstraßenbahn</translation>
    </message>
    <message>
        <source>Aerial lift</source>
        <translation>Seilbahn</translation>
    </message>
    <message>
        <source>Funicular</source>
        <translation>Standseilbahn</translation>
    </message>
    <message>
        <source>Trolleybus</source>
        <translation>Oberleitungsbus</translation>
    </message>
    <message>
        <source>Monorail</source>
        <translation>Einschienenbahn</translation>
    </message>
    <message>
        <source>Railway</source>
        <translation>Bahn</translation>
    </message>
    <message>
        <source>Coach</source>
        <translation>Fernbus</translation>
    </message>
    <message>
        <source>Urban railway</source>
        <translation>Stadtschnellbahn</translation>
    </message>
    <message>
        <source>Water transport</source>
        <translation>Schiffsverkehr</translation>
    </message>
    <message>
        <source>Air</source>
        <translation>Luftverkehr</translation>
    </message>
    <message>
        <source>Taxi</source>
        <translation>Taxi</translation>
    </message>
    <message>
        <source>Miscellaneous</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Route type %1</source>
        <translation>Routenart %1</translation>
    </message>
</context>
<context>
    <name>StationText</name>
    <message>
        <source>horizontal</source>
        <translation>waagerecht</translation>
    </message>
    <message>
        <source>diagonal</source>
        <translation>diagonal</translation>
    </message>
    <message>
        <source>vertical</source>
        <translation>senkrecht</translation>
    </message>
    <message>
        <source>diagonal up</source>
        <translation>schräg nach oben</translation>
    </message>
    <message>
        <source>diagonal down</source>
        <translation>schräg nach unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Above</source>
        <translation>Oberhalb</translation>
    </message>
    <message>
        <source>Below</source>
        <translation>Unterhalb</translation>
    </message>
    <message>
        <source>Horizontal placement:</source>
        <translation>Waagerechte Lage:</translation>
    </message>
    <message>
        <source>Horizontal text offset:</source>
        <translation>Waagerechter Textabstand:</translation>
    </message>
    <message>
        <source>Vertical text placement:</source>
        <translation>Senkrechte Lage:</translation>
    </message>
    <message>
        <source>Vertical text offset:</source>
        <translation>Senkrechter Textabstand:</translation>
    </message>
    <message>
        <source>Right Top</source>
        <translation>Rechts oben</translation>
    </message>
    <message>
        <source>Right Center</source>
        <translation>Rechts Mitte</translation>
    </message>
    <message>
        <source>Right Bottom</source>
        <translation>Rechts unten</translation>
    </message>
    <message>
        <source>Left Top</source>
        <translation>Links oben</translation>
    </message>
    <message>
        <source>Left Center</source>
        <translation>Links Mitte</translation>
    </message>
    <message>
        <source>Left Bottom</source>
        <translation>Links unten</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Oben Mitte</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Unten Mitte</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>above, left aligned, horizontal</source>
        <translation>oberhalb, linksbündig, waagerecht</translation>
    </message>
    <message>
        <source>above, left aligned, diagonal</source>
        <translation>oberhalb, linksbündig, diagonal</translation>
    </message>
    <message>
        <source>above, left aligned, vertical</source>
        <translation>oberhalb, linksbündig, senkrecht</translation>
    </message>
    <message>
        <source>above, center</source>
        <translation>oberhalb, zentriert</translation>
    </message>
    <message>
        <source>above, right aligned, horizontal</source>
        <translation>oberhalb, rechtsbündig, waagerecht</translation>
    </message>
    <message>
        <source>above, right aligned, diagonal</source>
        <translation>oberhalb, rechtsbündig, diagonal</translation>
    </message>
    <message>
        <source>above, right aligned, vertical</source>
        <translation>oberhalb, rechtsbündig, senkrecht</translation>
    </message>
    <message>
        <source>below, left aligned, horizontal</source>
        <translation>unterhalb, linksbündig, waagerecht</translation>
    </message>
    <message>
        <source>below, left aligned, diagonal</source>
        <translation>unterhalb, linksbündig, diagonal</translation>
    </message>
    <message>
        <source>below, left aligned, vertical</source>
        <translation>unterhalb, linksbündig, senkrecht</translation>
    </message>
    <message>
        <source>below, center</source>
        <translation>unterhalb, zentriert</translation>
    </message>
    <message>
        <source>below, right aligned, horizontal</source>
        <translation>unterhalb, rechtsbündig, waagerecht</translation>
    </message>
    <message>
        <source>below, right aligned, diagonal</source>
        <translation>unterhalb, rechtsbündig, diagonal</translation>
    </message>
    <message>
        <source>below, right aligned, vertical</source>
        <translation>unterhalb, rechtsbündig, senkrecht</translation>
    </message>
    <message>
        <source>left to line, horizontal</source>
        <translation>links der Linie, waagerecht</translation>
    </message>
    <message>
        <source>left to line, diagonal up</source>
        <translation>links der Linie, schräg nach oben</translation>
    </message>
    <message>
        <source>left to line, diagonal down</source>
        <translation>links der Linie, schräg nach unten</translation>
    </message>
    <message>
        <source>right of line, horizontal</source>
        <translation>rechts der Linie, waagerecht</translation>
    </message>
    <message>
        <source>right of line, diagonal up</source>
        <translation>rechts der Linie, schräg nach oben</translation>
    </message>
    <message>
        <source>right of line, diagonal down</source>
        <translation>rechts der Linie, schräg nach unten</translation>
    </message>
    <message>
        <source>above the line</source>
        <translation>oberhalb der Linie</translation>
    </message>
    <message>
        <source>below line</source>
        <translation>unterhalb der Linie</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
</context>
<context>
    <name>ViewSwitches</name>
    <message>
        <source>Grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Linien</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>Stationen</translation>
    </message>
    <message>
        <source>Transfer stations</source>
        <translation>Umsteigestationen</translation>
    </message>
    <message>
        <source>Show the grid</source>
        <translation>Raster zeigen</translation>
    </message>
    <message>
        <source>Show the background image</source>
        <translation>Hintergrundbild zeigen</translation>
    </message>
    <message>
        <source>Show the lines</source>
        <translation>Linien zeigen</translation>
    </message>
    <message>
        <source>Show the stations</source>
        <translation>Stationen zeigen</translation>
    </message>
    <message>
        <source>Show the transfer stations</source>
        <translation>Umsteigestationen zeigen</translation>
    </message>
</context>
<context>
    <name>Website</name>
    <message>
        <source>1 file already exists in %1 and would be replaced.
Replace?</source>
        <translation>1 Datei gibt es in %1 bereits; sie würde ersetzt.
Ersetzen?</translation>
    </message>
    <message>
        <source>%1 files already exist in %2 and would be replaced.
Replace?</source>
        <translation>%1 Dateien gibt es in %2 bereits; sie würden ersetzt.
Ersetzen?</translation>
    </message>
    <message>
        <source>%1: not a valid table file</source>
        <translation>%1: keine gültige Tabellendatei</translation>
    </message>
    <message>
        <source>%1: a link to a place outside the project folder</source>
        <translation>%1: ein Verweis auf einen Ort außerhalb des Projektordners</translation>
    </message>
    <message>
        <source>Error during copying (%1)</source>
        <translation>Fehler während des Kopierens (%1)</translation>
    </message>
    <message>
        <source>Error while copying (%1)</source>
        <translation>Fehler beim Kopieren (%1)</translation>
    </message>
    <message>
        <source>Error saving the file %1</source>
        <translation>Fehler beim Speichern der Datei %1</translation>
    </message>
    <message>
        <source>No project loaded</source>
        <translation>Kein Projekt geladen</translation>
    </message>
    <message>
        <source>The project is not shown in the browser because of these files:
%1</source>
        <translation>Das Projekt wird wegen dieser Dateien nicht im Browser gezeigt:
%1</translation>
    </message>
    <message>
        <source>%1: not a picture the viewer can show</source>
        <translation>%1: kein Bild, das der Viewer zeigen kann</translation>
    </message>
</context>
<context>
    <name>corvetta::ArrangeNamesActions</name>
    <message>
        <source>Arrange names</source>
        <translation>Namen anordnen</translation>
    </message>
    <message>
        <source>Place the station names and line labels of the map so that none touches another name, a line or a station</source>
        <translation>Stationsnamen und Linienbeschriftungen des Plans so setzen, dass keiner einen anderen Namen, eine Linie oder eine Station berührt</translation>
    </message>
    <message>
        <source>Undo arrange names</source>
        <translation>Namen anordnen rückgängig</translation>
    </message>
    <message>
        <source>Put back the names as they were before they were arranged</source>
        <translation>Die Namen wieder so setzen, wie sie vor dem Anordnen standen</translation>
    </message>
</context>
<context>
    <name>corvetta::EditorPageBase</name>
    <message>
        <source>Pixels; a whole number, taken when the field is left</source>
        <translation>Pixel; eine ganze Zahl, übernommen beim Verlassen des Feldes</translation>
    </message>
    <message>
        <source>Take back the last step</source>
        <translation>Den letzten Schritt zurücknehmen</translation>
    </message>
    <message>
        <source>Take the step back again</source>
        <translation>Den Schritt erneut ausführen</translation>
    </message>
</context>
<context>
    <name>corvetta::PreviewCanvas</name>
    <message>
        <source>Map</source>
        <translation>Plan</translation>
    </message>
</context>
<context>
    <name>corvetta::TAboutBox</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Built with Qt %1, © The Qt Company Ltd. and other contributors, used under the GNU Lesser General Public License 3.</source>
        <translation>Erstellt mit Qt %1, © The Qt Company Ltd. und weitere Mitwirkende, verwendet unter der GNU Lesser General Public License 3.</translation>
    </message>
    <message>
        <source>The manual and the default map texts use the Liberation fonts (SIL Open Font License) and the DejaVu fonts.</source>
        <translation>Das Handbuch und die Standardtexte der Pläne verwenden die Schriften Liberation (SIL Open Font License) und DejaVu.</translation>
    </message>
</context>
<context>
    <name>corvetta::TDlgFirstSave</name>
    <message>
        <source>A new project requires to be saved before entering data. On the save dialog we suggest to use an empty directory. A file name for the project is required.</source>
        <translation>Ein neues Projekt muss gespeichert werden, bevor Daten eingegeben werden. Im folgenden Speicherdialog empfehlen wir ein leeres Verzeichnis. Ein Dateiname für das Projekt ist erforderlich.</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>corvetta::TFrameColorChoice2</name>
    <message>
        <source>Hex:</source>
        <translation>Hex:</translation>
    </message>
    <message>
        <source>Red:</source>
        <translation>Rot:</translation>
    </message>
    <message>
        <source>Green:</source>
        <translation>Grün:</translation>
    </message>
    <message>
        <source>Blue:</source>
        <translation>Blau:</translation>
    </message>
</context>
<context>
    <name>corvetta::TLineTextPage</name>
    <message>
        <source>Show at</source>
        <translation>Zeigen am</translation>
    </message>
    <message>
        <source>&amp;Defaults</source>
        <translation>&amp;Standard</translation>
    </message>
    <message>
        <source>&amp;Start of line</source>
        <translation>Linien&amp;anfang</translation>
    </message>
    <message>
        <source>&amp;End of line</source>
        <translation>Linien&amp;ende</translation>
    </message>
    <message>
        <source>Different ends</source>
        <translation>Verschiedene Enden</translation>
    </message>
    <message>
        <source>Show the line&apos;s name where the map&apos;s settings say (Alt+D); untick to choose here</source>
        <translation>Den Linien­namen dort zeigen, wo es die Einstellungen des Plans sagen (Alt+S); abwählen, um hier zu wählen</translation>
    </message>
    <message>
        <source>The line&apos;s name at its start (Alt+S)</source>
        <translation>Der Linienname an ihrem Anfang (Alt+A)</translation>
    </message>
    <message>
        <source>The line&apos;s name at its end (Alt+E)</source>
        <translation>Der Linienname an ihrem Ende (Alt+E)</translation>
    </message>
    <message>
        <source>Color for line text</source>
        <translation>Farbe des Linientextes</translation>
    </message>
    <message>
        <source>Use de&amp;faults</source>
        <translation>Standard&amp;farben</translation>
    </message>
    <message>
        <source>Colour the line&apos;s name as the map&apos;s settings say (Alt+F); untick to choose here</source>
        <translation>Den Liniennamen so färben, wie es die Einstellungen des Plans sagen (Alt+F); abwählen, um hier zu wählen</translation>
    </message>
    <message>
        <source>Set te&amp;xt color from line default</source>
        <translation>Te&amp;xtfarbe von der Linie</translation>
    </message>
    <message>
        <source>Set &amp;background color from line default</source>
        <translation>&amp;Hintergrundfarbe von der Linie</translation>
    </message>
    <message>
        <source>Text color:</source>
        <translation>Textfarbe:</translation>
    </message>
    <message>
        <source>Background color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Change of position</source>
        <translation>Verschiebung</translation>
    </message>
    <message>
        <source>Text &amp;position:</source>
        <translation>Text&amp;position:</translation>
    </message>
    <message>
        <source>&amp;No offset</source>
        <translation>&amp;Keine Verschiebung</translation>
    </message>
    <message>
        <source>The name at this end stays where the map puts it (Alt+N)</source>
        <translation>Der Name an diesem Ende bleibt, wo der Plan ihn hinsetzt (Alt+K)</translation>
    </message>
    <message>
        <source>Hori&amp;zontal placement</source>
        <translation>Waage&amp;rechte Lage</translation>
    </message>
    <message>
        <source>Ver&amp;tical placement:</source>
        <translation>Sen&amp;krechte Lage:</translation>
    </message>
    <message>
        <source>Save the line&apos;s text settings</source>
        <translation>Die Texteinstellungen der Linie speichern</translation>
    </message>
    <message>
        <source>Close the line&apos;s text settings and forget their changes</source>
        <translation>Die Texteinstellungen der Linie schließen und ihre Änderungen verwerfen</translation>
    </message>
</context>
<context>
    <name>corvetta::TMultiStationPage</name>
    <message>
        <source>&amp;Transfer stations</source>
        <translation>&amp;Umsteigestationen</translation>
    </message>
    <message>
        <source>Transfer stations</source>
        <translation>Umsteigestationen</translation>
    </message>
    <message>
        <source>Properties for transfer stations</source>
        <translation>Eigenschaften der Umsteigestationen</translation>
    </message>
    <message>
        <source>Use d&amp;efaults</source>
        <translation>Stan&amp;dardwerte verwenden</translation>
    </message>
    <message>
        <source>Place the name as the map&apos;s settings say (Alt+E); untick to set it here</source>
        <translation>Den Namen so setzen, wie es die Einstellungen des Plans sagen (Alt+D); abwählen, um ihn hier festzulegen</translation>
    </message>
    <message>
        <source>Position of station te&amp;xt:</source>
        <translation>Lage des Stations&amp;textes:</translation>
    </message>
    <message>
        <source>Text p&amp;lacement:</source>
        <translation>Text&amp;ausrichtung:</translation>
    </message>
    <message>
        <source>Text &amp;direction:</source>
        <translation>Textr&amp;ichtung:</translation>
    </message>
    <message>
        <source>&amp;Horizontal placement</source>
        <translation>Waage&amp;rechte Lage</translation>
    </message>
    <message>
        <source>Vert&amp;ical placement:</source>
        <translation>Sen&amp;krechte Lage:</translation>
    </message>
    <message>
        <source>Save the transfer station texts</source>
        <translation>Die Texte der Umsteigestationen speichern</translation>
    </message>
    <message>
        <source>Close the transfer stations and forget their changes</source>
        <translation>Die Umsteigestationen schließen und ihre Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Cursor position (x,y): [%1, %2]</source>
        <translation>Cursorposition (x,y): [%1, %2]</translation>
    </message>
</context>
<context>
    <name>corvetta::TSectionPage</name>
    <message>
        <source>Draw a&amp;utomatically</source>
        <translation>A&amp;utomatisch zeichnen</translation>
    </message>
    <message>
        <source>Draw the line into the map automatically, moving nothing else</source>
        <translation>Die Linie automatisch in den Linienplan zeichnen, ohne etwas anderes zu verschieben</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>De&amp;lete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Se&amp;lect all</source>
        <translation>A&amp;lle auswählen</translation>
    </message>
    <message>
        <source>Dele&amp;te all</source>
        <translation>Alle lösc&amp;hen</translation>
    </message>
    <message>
        <source>Deselec&amp;t all</source>
        <translation>Auswahl auf&amp;heben</translation>
    </message>
    <message>
        <source>Sections:</source>
        <translation>Abschnitte:</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Abschnitte</translation>
    </message>
    <message>
        <source>Raster cells per step</source>
        <translation>Rasterfelder je Schritt</translation>
    </message>
    <message>
        <source>Step:</source>
        <translation>Schritt:</translation>
    </message>
    <message>
        <source>Step size</source>
        <translation>Schrittweite</translation>
    </message>
    <message>
        <source>&amp;Draw</source>
        <translation>&amp;Zeichnen</translation>
    </message>
    <message>
        <source>Draw sections from the cursor</source>
        <translation>Abschnitte vom Cursor aus zeichnen</translation>
    </message>
    <message>
        <source>&amp;Move</source>
        <translation>&amp;Verschieben</translation>
    </message>
    <message>
        <source>Move the selected sections</source>
        <translation>Die ausgewählten Abschnitte verschieben</translation>
    </message>
    <message>
        <source>&amp;Adjust</source>
        <translation>&amp;Anpassen</translation>
    </message>
    <message>
        <source>Move one end of the current section; what hangs on it follows</source>
        <translation>Ein Ende des aktuellen Abschnitts verschieben; was daran hängt, folgt</translation>
    </message>
    <message>
        <source>Default line color</source>
        <translation>Standard-Linienfarbe</translation>
    </message>
    <message>
        <source>Draw the line in its color on this map</source>
        <translation>Die Linie auf diesem Plan in ihrer Farbe zeichnen</translation>
    </message>
    <message>
        <source>Default line width</source>
        <translation>Standard-Linienbreite</translation>
    </message>
    <message>
        <source>Default vehicle color</source>
        <translation>Standard-Fahrzeugfarbe</translation>
    </message>
    <message>
        <source>Save the line</source>
        <translation>Die Linie speichern</translation>
    </message>
    <message>
        <source>Close the line and forget its changes</source>
        <translation>Die Linie schließen und ihre Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Start or stop drawing, moving or adjusting</source>
        <translation>Zeichnen, Verschieben oder Anpassen beginnen oder beenden</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Eingabetaste</translation>
    </message>
    <message>
        <source>Select every section</source>
        <translation>Alle Abschnitte auswählen</translation>
    </message>
    <message>
        <source>Delete the current section</source>
        <translation>Den aktuellen Abschnitt löschen</translation>
    </message>
    <message>
        <source>Select no section</source>
        <translation>Keinen Abschnitt auswählen</translation>
    </message>
    <message>
        <source>Delete every section of the line</source>
        <translation>Alle Abschnitte der Linie löschen</translation>
    </message>
</context>
<context>
    <name>corvetta::TStationPage</name>
    <message>
        <source>The stations of the line; the right mouse button on the map selects the next one</source>
        <translation>Die Stationen der Linie; die rechte Maustaste auf dem Plan wählt die nächste</translation>
    </message>
    <message>
        <source>&amp;Stations:</source>
        <translation>&amp;Stationen:</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>Stationen</translation>
    </message>
    <message>
        <source>The sections of the line; the current one again moves the station to its start, end or middle</source>
        <translation>Die Abschnitte der Linie; der aktuelle noch einmal setzt die Station an seinen Anfang, sein Ende oder seine Mitte</translation>
    </message>
    <message>
        <source>Sectio&amp;ns:</source>
        <translation>Absch&amp;nitte:</translation>
    </message>
    <message>
        <source>Sections</source>
        <translation>Abschnitte</translation>
    </message>
    <message>
        <source>Raster cells per step</source>
        <translation>Rasterfelder je Schritt</translation>
    </message>
    <message>
        <source>Ste&amp;p:</source>
        <translation>Schrit&amp;t:</translation>
    </message>
    <message>
        <source>Step size</source>
        <translation>Schrittweite</translation>
    </message>
    <message>
        <source>&amp;On</source>
        <translation>&amp;Ein</translation>
    </message>
    <message>
        <source>Show the station on the map at the cursor</source>
        <translation>Die Station am Cursor im Plan zeigen</translation>
    </message>
    <message>
        <source>O&amp;ff</source>
        <translation>A&amp;us</translation>
    </message>
    <message>
        <source>Take the station off the map</source>
        <translation>Die Station aus dem Plan nehmen</translation>
    </message>
    <message>
        <source>&amp;Hide all</source>
        <translation>Alle aus&amp;blenden</translation>
    </message>
    <message>
        <source>Take every station of the line off the map</source>
        <translation>Alle Stationen der Linie aus dem Plan nehmen</translation>
    </message>
    <message>
        <source>&amp;Auto</source>
        <translation>Au&amp;to</translation>
    </message>
    <message>
        <source>Place the current station automatically</source>
        <translation>Die aktuelle Station automatisch setzen</translation>
    </message>
    <message>
        <source>double click on the map</source>
        <translation>Doppelklick auf den Plan</translation>
    </message>
    <message>
        <source>&amp;Distribute stations</source>
        <translation>Stationen &amp;verteilen</translation>
    </message>
    <message>
        <source>Place every station that is not on the map along the line</source>
        <translation>Alle Stationen, die nicht im Plan sind, entlang der Linie setzen</translation>
    </message>
    <message>
        <source>Current station</source>
        <translation>Aktuelle Station</translation>
    </message>
    <message>
        <source>Current section</source>
        <translation>Aktueller Abschnitt</translation>
    </message>
    <message>
        <source>Sections of same alignment</source>
        <translation>Abschnitte gleicher Richtung</translation>
    </message>
    <message>
        <source>Station text settings for</source>
        <translation>Einstellungen des Stationstextes für</translation>
    </message>
    <message>
        <source>Where the settings below apply: the current station, its section, or every section of the line in its direction</source>
        <translation>Wofür die Einstellungen darunter gelten: die aktuelle Station, ihr Abschnitt oder jeder Abschnitt der Linie in seiner Richtung</translation>
    </message>
    <message>
        <source>Use d&amp;efaults</source>
        <translation>Stan&amp;dardwerte verwenden</translation>
    </message>
    <message>
        <source>Place the name as the map&apos;s settings say (Alt+E); untick to set it here</source>
        <translation>Den Namen so setzen, wie es die Einstellungen des Plans sagen (Alt+D); abwählen, um ihn hier festzulegen</translation>
    </message>
    <message>
        <source>Pos&amp;ition</source>
        <translation>&amp;Position</translation>
    </message>
    <message>
        <source>Hori&amp;zontal text offset:</source>
        <translation>Waage&amp;rechter Textabstand:</translation>
    </message>
    <message>
        <source>Ver&amp;tical text offset:</source>
        <translation>Sen&amp;krechter Textabstand:</translation>
    </message>
    <message>
        <source>Save the stations and their text settings</source>
        <translation>Die Stationen und ihre Texteinstellungen speichern</translation>
    </message>
    <message>
        <source>Close the stations and forget their changes</source>
        <translation>Die Stationen schließen und ihre Änderungen verwerfen</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmCreateWebsite</name>
    <message>
        <source>Create website</source>
        <translation>Website erstellen</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Verzeichnis:</translation>
    </message>
    <message>
        <source>Choose a folder</source>
        <translation>Verzeichnis auswählen</translation>
    </message>
    <message>
        <source>Copy project files</source>
        <translation>Projektdateien kopieren</translation>
    </message>
    <message>
        <source>Copy HTML-Files</source>
        <translation>HTML-Dateien kopieren</translation>
    </message>
    <message>
        <source>Open website</source>
        <translation>Website öffnen</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Please select directory!</source>
        <translation>Bitte ein Verzeichnis wählen!</translation>
    </message>
    <message>
        <source>Copying files ...</source>
        <translation>Dateien werden kopiert …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The website was created without these project files:
%1</source>
        <translation>Die Website wurde ohne diese Projektdateien erstellt:
%1</translation>
    </message>
    <message>
        <source>The project files were copied to %1.</source>
        <translation>Die Projektdateien wurden nach %1 kopiert.</translation>
    </message>
    <message>
        <source>The website was created in %1.</source>
        <translation>Die Website wurde in %1 erstellt.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmEditLineMapLines</name>
    <message>
        <source>Line map editor</source>
        <translation>Linienplan-Editor</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>&amp;Edit line</source>
        <translation>Linie &amp;bearbeiten</translation>
    </message>
    <message>
        <source>Draw the sections of the line</source>
        <translation>Die Abschnitte der Linie zeichnen</translation>
    </message>
    <message>
        <source>Enter in the line list</source>
        <translation>Eingabetaste in der Linienliste</translation>
    </message>
    <message>
        <source>Edit line &amp;text</source>
        <translation>Linien&amp;text bearbeiten</translation>
    </message>
    <message>
        <source>Where and in which colours the line&apos;s name is shown</source>
        <translation>Wo und in welchen Farben der Linienname steht</translation>
    </message>
    <message>
        <source>Edit &amp;stations</source>
        <translation>&amp;Stationen bearbeiten</translation>
    </message>
    <message>
        <source>Place the stations of the line and set where their names stand</source>
        <translation>Die Stationen der Linie setzen und festlegen, wo ihre Namen stehen</translation>
    </message>
    <message>
        <source>T&amp;ransfer stations</source>
        <translation>&amp;Umsteigestationen</translation>
    </message>
    <message>
        <source>Set where the names of the map&apos;s transfer stations stand</source>
        <translation>Festlegen, wo die Namen der Umsteigestationen des Plans stehen</translation>
    </message>
    <message>
        <source>Close &amp;window</source>
        <translation>&amp;Fenster schließen</translation>
    </message>
    <message>
        <source>Close the line map editor</source>
        <translation>Den Linienplan-Editor schließen</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>View zoom (Ctrl + wheel, Ctrl+plus, Ctrl+minus, Ctrl+0)</source>
        <translation>Ansichtszoom (Strg + Mausrad, Strg+Plus, Strg+Minus, Strg+0)</translation>
    </message>
    <message>
        <source>The line map %1 does not exist.</source>
        <translation>Den Linienplan %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>Arrange &amp;names</source>
        <translation>&amp;Namen anordnen</translation>
    </message>
    <message>
        <source>Place the station names and line labels of the map so that none touches another name, a line or a station</source>
        <translation>Stationsnamen und Linienbeschriftungen des Plans so setzen, dass keiner einen anderen Namen, eine Linie oder eine Station berührt</translation>
    </message>
    <message>
        <source>Undo arrange na&amp;mes</source>
        <translation>Namen anordnen rü&amp;ckgängig</translation>
    </message>
    <message>
        <source>Put back the names as they were before they were arranged</source>
        <translation>Die Namen wieder so setzen, wie sie vor dem Anordnen standen</translation>
    </message>
    <message>
        <source>Choose a line in the list on the right, then draw its sections with &quot;Edit line&quot;, place its stations with &quot;Edit stations&quot;, and set where its name stands with &quot;Edit line text&quot;. &quot;Transfer stations&quot; sets the names where lines meet.</source>
        <translation>Wählen Sie rechts in der Liste eine Linie. Dann zeichnen Sie ihre Abschnitte mit „Linie bearbeiten“, setzen ihre Stationen mit „Stationen bearbeiten“ und legen mit „Linientext bearbeiten“ fest, wo ihr Name steht. „Umsteigestationen“ setzt die Namen dort, wo sich Linien treffen.</translation>
    </message>
    <message>
        <source>Save the changes on the open page before the line map editor closes?</source>
        <translation>Die Änderungen auf der offenen Seite speichern, bevor der Linienplan-Editor schließt?</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Lines of the project</source>
        <translation>Linien des Projekts</translation>
    </message>
    <message>
        <source>View zoom: Ctrl + wheel, Ctrl+plus and Ctrl+minus; Ctrl+0 shows 100 %, Ctrl+9 fits the whole map</source>
        <translation>Ansichtszoom: Strg + Mausrad, Strg+Plus und Strg+Minus; Strg+0 zeigt 100 %, Strg+9 passt den ganzen Plan ein</translation>
    </message>
    <message>
        <source>Fit: %1 %</source>
        <translation>Eingepasst: %1 %</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmEditLineNetworkPlans</name>
    <message>
        <source>Add lines automatically…</source>
        <translation>Linien automatisch hinzufügen …</translation>
    </message>
    <message>
        <source>Draws the lines the selected map does not show into it, moving nothing else</source>
        <translation>Zeichnet die Linien, die der gewählte Linienplan nicht zeigt, hinein, ohne etwas anderes zu verschieben</translation>
    </message>
    <message>
        <source>The map %1 shows every line of the project.</source>
        <translation>Der Linienplan %1 zeigt jede Linie des Projekts.</translation>
    </message>
    <message>
        <source>Add lines automatically</source>
        <translation>Linien automatisch hinzufügen</translation>
    </message>
    <message>
        <source>Lines the map %1 does not show, those sharing the most stations with it first:</source>
        <translation>Linien, die der Linienplan %1 nicht zeigt, die mit den meisten gemeinsamen Stationen zuerst:</translation>
    </message>
    <message>
        <source>Drawing lines into the map %1…</source>
        <translation>Linien werden in den Linienplan %1 gezeichnet …</translation>
    </message>
    <message>
        <source>Minimum allowed is %1 Pixel</source>
        <translation>Erlaubt sind mindestens %1 Pixel</translation>
    </message>
    <message>
        <source>Edit line maps</source>
        <translation>Linienpläne bearbeiten</translation>
    </message>
    <message>
        <source>Choose font</source>
        <translation>Schrift wählen</translation>
    </message>
    <message>
        <source>Line maps:</source>
        <translation>Linienpläne:</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit line map</source>
        <translation>Linienplan bearbeiten</translation>
    </message>
    <message>
        <source>Line map output (save or print)</source>
        <translation>Linienplan ausgeben (speichern oder drucken)</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Close without save</source>
        <translation>Schließen ohne Speichern</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Line map preferences</source>
        <translation>Einstellungen des Linienplans</translation>
    </message>
    <message>
        <source>Common</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Linien</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>Stationen</translation>
    </message>
    <message>
        <source>Transfer stations</source>
        <translation>Umsteigestationen</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Grid width:</source>
        <translation>Rasterweite:</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Choose the background image</source>
        <translation>Hintergrundbild wählen</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Set vehicle color from line default</source>
        <translation>Fahrzeugfarbe aus der Standardfarbe der Linie</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Farbe:</translation>
    </message>
    <message>
        <source>Line width:</source>
        <translation>Linienbreite:</translation>
    </message>
    <message>
        <source>Line text</source>
        <translation>Linientext</translation>
    </message>
    <message>
        <source>Start of line</source>
        <translation>Linienanfang</translation>
    </message>
    <message>
        <source>End of line</source>
        <translation>Linienende</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source>Default font</source>
        <translation>Standardschrift</translation>
    </message>
    <message>
        <source>Use line color for text</source>
        <translation>Linienfarbe für den Text</translation>
    </message>
    <message>
        <source>Text color:</source>
        <translation>Textfarbe:</translation>
    </message>
    <message>
        <source>Use line color for background</source>
        <translation>Linienfarbe für den Hintergrund</translation>
    </message>
    <message>
        <source>Background color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Text offset:</source>
        <translation>Textabstand:</translation>
    </message>
    <message>
        <source>Default font:</source>
        <translation>Standardschrift:</translation>
    </message>
    <message>
        <source>Horizontal lines</source>
        <translation>Waagerechte Linien</translation>
    </message>
    <message>
        <source>Vertical lines</source>
        <translation>Senkrechte Linien</translation>
    </message>
    <message>
        <source>Diagonal lines from upper left to lower right</source>
        <translation>Diagonale Linien von links oben nach rechts unten</translation>
    </message>
    <message>
        <source>Diagonal lines from lower left to upper right</source>
        <translation>Diagonale Linien von links unten nach rechts oben</translation>
    </message>
    <message>
        <source>Line direction:</source>
        <translation>Linienrichtung:</translation>
    </message>
    <message>
        <source>Position relative to line</source>
        <translation>Lage zur Linie</translation>
    </message>
    <message>
        <source>Alignment of station text:</source>
        <translation>Ausrichtung des Stationstextes:</translation>
    </message>
    <message>
        <source>Text direction:</source>
        <translation>Textrichtung:</translation>
    </message>
    <message>
        <source>Round symbol for station on the same position</source>
        <translation>Rundes Symbol für Stationen an derselben Stelle</translation>
    </message>
    <message>
        <source>Station text like a normal station</source>
        <translation>Stationstext wie bei einer einfachen Station</translation>
    </message>
    <message>
        <source>Rounded symbol for parallel lines with stations in the same level</source>
        <translation>Abgerundetes Symbol für parallele Linien mit Stationen auf gleicher Höhe</translation>
    </message>
    <message>
        <source>Automatic position</source>
        <translation>Automatische Lage</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Lage:</translation>
    </message>
    <message>
        <source>Alignment:</source>
        <translation>Ausrichtung:</translation>
    </message>
    <message>
        <source>Horizontal offset:</source>
        <translation>Waagerechter Abstand:</translation>
    </message>
    <message>
        <source>Vertical offset:</source>
        <translation>Senkrechter Abstand:</translation>
    </message>
    <message>
        <source>Do you really want to delete the line map %1?</source>
        <translation>Wollen Sie den Linienplan %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>Maximum allowed is %1 Pixel</source>
        <translation>Erlaubt sind höchstens %1 Pixel</translation>
    </message>
    <message>
        <source>Choose the font of the line texts</source>
        <translation>Schrift der Linientexte wählen</translation>
    </message>
    <message>
        <source>Choose the font of the station names</source>
        <translation>Schrift der Stationsnamen wählen</translation>
    </message>
    <message>
        <source>Choose the font of the transfer station names</source>
        <translation>Schrift der Namen der Umsteigestationen wählen</translation>
    </message>
    <message>
        <source>Line maps</source>
        <translation>Linienpläne</translation>
    </message>
    <message>
        <source>Arrange automatically…</source>
        <translation>Automatisch anordnen …</translation>
    </message>
    <message>
        <source>Draws the selected map&apos;s network anew as a new map beside it</source>
        <translation>Zeichnet das Netz des gewählten Plans neu, als neuen Plan daneben</translation>
    </message>
    <message>
        <source>Arranging the map %1 automatically…</source>
        <translation>Der Plan %1 wird automatisch angeordnet …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmEditLineStations</name>
    <message>
        <source>Assign stations to line</source>
        <translation>Stationen der Linie zuordnen</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Linien</translation>
    </message>
    <message>
        <source>Assign stations to the selected line</source>
        <translation>Der ausgewählten Linie Stationen zuordnen</translation>
    </message>
    <message>
        <source>Assign stations</source>
        <translation>Stationen zuordnen</translation>
    </message>
    <message>
        <source>Existing stations</source>
        <translation>Vorhandene Stationen</translation>
    </message>
    <message>
        <source>All stations</source>
        <translation>Alle Stationen</translation>
    </message>
    <message>
        <source>New stations</source>
        <translation>Neue Stationen</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Add the selected stations to the line</source>
        <translation>Die ausgewählten Stationen der Linie hinzufügen</translation>
    </message>
    <message>
        <source>Assigned stations</source>
        <translation>Zugeordnete Stationen</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Close without save</source>
        <translation>Schließen ohne Speichern</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Line %1</source>
        <translation>Linie %1</translation>
    </message>
    <message>
        <source>Move the selected station up</source>
        <translation>Die ausgewählte Station nach oben schieben</translation>
    </message>
    <message>
        <source>Move the selected station down</source>
        <translation>Die ausgewählte Station nach unten schieben</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmEditLines</name>
    <message>
        <source>Edit lines</source>
        <translation>Linien bearbeiten</translation>
    </message>
    <message>
        <source>Lines:</source>
        <translation>Linien:</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit line</source>
        <translation>Linie bearbeiten</translation>
    </message>
    <message>
        <source>Edit line details</source>
        <translation>Einzelheiten der Linie bearbeiten</translation>
    </message>
    <message>
        <source>Name of line:</source>
        <translation>Name der Linie:</translation>
    </message>
    <message>
        <source>Stations:</source>
        <translation>Stationen:</translation>
    </message>
    <message>
        <source>Line color</source>
        <translation>Linienfarbe</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Close without save</source>
        <translation>Schließen ohne Speichern</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Do you really want to delete the line %1?</source>
        <translation>Wollen Sie die Linie %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>Stations of the line</source>
        <translation>Stationen der Linie</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmEditProject</name>
    <message>
        <source>Project options</source>
        <translation>Projektoptionen</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Linien</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>Standardfarbe</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fenster schließen</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmEditStations</name>
    <message>
        <source>Edit stations</source>
        <translation>Stationen bearbeiten</translation>
    </message>
    <message>
        <source>Stations:</source>
        <translation>Stationen:</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit station</source>
        <translation>Station bearbeiten</translation>
    </message>
    <message>
        <source>Edit station details</source>
        <translation>Einzelheiten der Station bearbeiten</translation>
    </message>
    <message>
        <source>Station name(s)</source>
        <translation>Stationsname(n)</translation>
    </message>
    <message>
        <source>Name of station</source>
        <translation>Name der Station</translation>
    </message>
    <message>
        <source>Remember for new line</source>
        <translation>Für neue Linie merken</translation>
    </message>
    <message>
        <source>Start new recall list</source>
        <translation>Neue Merkliste beginnen</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Close without save</source>
        <translation>Schließen ohne Speichern</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>Do you really want to delete the station %1?</source>
        <translation>Wollen Sie die Station %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>Stationen</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmMain</name>
    <message>
        <source>Project options</source>
        <translation>Projektoptionen</translation>
    </message>
    <message>
        <source>Project name and default line colour</source>
        <translation>Projektname und Standard-Linienfarbe</translation>
    </message>
    <message>
        <source>Edit stations</source>
        <translation>Stationen bearbeiten</translation>
    </message>
    <message>
        <source>Enter, rename and delete stations</source>
        <translation>Stationen eingeben, umbenennen und löschen</translation>
    </message>
    <message>
        <source>Edit lines</source>
        <translation>Linien bearbeiten</translation>
    </message>
    <message>
        <source>Enter, rename and colour lines</source>
        <translation>Linien eingeben, umbenennen und einfärben</translation>
    </message>
    <message>
        <source>Assign stations to line</source>
        <translation>Stationen der Linie zuordnen</translation>
    </message>
    <message>
        <source>Put the stations of each line in order</source>
        <translation>Die Stationen jeder Linie ordnen</translation>
    </message>
    <message>
        <source>Line maps</source>
        <translation>Linienpläne</translation>
    </message>
    <message>
        <source>Draw, save and print line maps</source>
        <translation>Linienpläne zeichnen, speichern und drucken</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Create a new project</source>
        <translation>Ein neues Projekt anlegen</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open an existing project</source>
        <translation>Ein vorhandenes Projekt öffnen</translation>
    </message>
    <message>
        <source>&amp;Recent projects</source>
        <translation>&amp;Zuletzt geöffnete Projekte</translation>
    </message>
    <message>
        <source>Open one of the projects opened last</source>
        <translation>Eines der zuletzt geöffneten Projekte öffnen</translation>
    </message>
    <message>
        <source>Load sample project</source>
        <translation>Beispielprojekt laden</translation>
    </message>
    <message>
        <source>Open the sample project SampleTown</source>
        <translation>Das Beispielprojekt SampleTown öffnen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Close the program</source>
        <translation>Das Programm beenden</translation>
    </message>
    <message>
        <source>&amp;Project</source>
        <translation>&amp;Projekt</translation>
    </message>
    <message>
        <source>Create website</source>
        <translation>Website erstellen</translation>
    </message>
    <message>
        <source>Publish the project as a website</source>
        <translation>Das Projekt als Website veröffentlichen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>Open the user manual</source>
        <translation>Das Benutzerhandbuch öffnen</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Open the maker&apos;s website</source>
        <translation>Die Website des Herstellers öffnen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Program version and credits</source>
        <translation>Programmversion und Danksagungen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Web-application</source>
        <translation>Web-Anwendung</translation>
    </message>
    <message>
        <source>Contact
(report a fault, suggest an improvement …)</source>
        <translation>Kontakt
(Fehler melden, Verbesserungsvorschläge …)</translation>
    </message>
    <message>
        <source>Report faults and ideas on our website</source>
        <translation>Fehler und Ideen auf unserer Website melden</translation>
    </message>
    <message>
        <source>Save new project</source>
        <translation>Neues Projekt speichern</translation>
    </message>
    <message>
        <source>Corvetta Project (*.ppr)</source>
        <translation>Corvetta-Projekt (*.ppr)</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>Projekt öffnen</translation>
    </message>
    <message>
        <source>Corvetta Projects (*.ppr)</source>
        <translation>Corvetta-Projekte (*.ppr)</translation>
    </message>
    <message>
        <source>The line map %1 does not exist.</source>
        <translation>Den Linienplan %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>The project %1 no longer exists and was removed from the list.</source>
        <translation>Das Projekt %1 gibt es nicht mehr; es wurde aus der Liste entfernt.</translation>
    </message>
    <message>
        <source>Clear list</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Empty the list of recent projects; the projects stay</source>
        <translation>Die Liste der zuletzt geöffneten Projekte leeren; die Projekte bleiben</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The manual %1 was not found.</source>
        <translation>Das Handbuch %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>No program to show %1 could be started.</source>
        <translation>Es konnte kein Programm gestartet werden, das %1 zeigt.</translation>
    </message>
    <message>
        <source>The web browser could not be started. The address is %1</source>
        <translation>Der Webbrowser konnte nicht gestartet werden. Die Adresse ist %1</translation>
    </message>
    <message>
        <source>New project…</source>
        <translation>Neues Projekt …</translation>
    </message>
    <message>
        <source>Open project…</source>
        <translation>Projekt öffnen …</translation>
    </message>
    <message>
        <source>Import network…</source>
        <translation>Netz importieren …</translation>
    </message>
    <message>
        <source>Recent projects</source>
        <translation>Zuletzt geöffnete Projekte</translation>
    </message>
    <message>
        <source>The projects you open appear here.</source>
        <translation>Hier erscheinen die Projekte, die Sie öffnen.</translation>
    </message>
    <message>
        <source>Open %1 in %2</source>
        <translation>%1 in %2 öffnen</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 öffnen</translation>
    </message>
    <message>
        <source>Make a new project from a timetable feed (GTFS) or a line graph (GeoJSON)</source>
        <translation>Ein neues Projekt aus Fahrplandaten (GTFS) oder einem Liniengraphen (GeoJSON) anlegen</translation>
    </message>
    <message>
        <source>Save project as…</source>
        <translation>Projekt speichern unter …</translation>
    </message>
    <message>
        <source>Copy the project into another folder and go on working there</source>
        <translation>Das Projekt in einen anderen Ordner kopieren und dort weiterarbeiten</translation>
    </message>
    <message>
        <source>Save project as</source>
        <translation>Projekt speichern unter</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmPrintLineMap</name>
    <message>
        <source>JPEG image (*.jpg *.jpeg);;BMP image (*.bmp);;PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)</source>
        <translation>JPEG-Grafik (*.jpg *.jpeg);;BMP-Grafik (*.bmp);;PNG-Grafik (*.png);;SVG-Zeichnung (*.svg);;PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>Line map output</source>
        <translation>Linienplan ausgeben</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Delete Preview</source>
        <translation>Vorschau löschen</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Zoom factor: (%)</source>
        <translation>Zoomfaktor (%):</translation>
    </message>
    <message>
        <source>Width (pixel)</source>
        <translation>Breite (Pixel)</translation>
    </message>
    <message>
        <source>Height (pixel)</source>
        <translation>Höhe (Pixel)</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Other background image</source>
        <translation>Anderes Hintergrundbild</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Choose the background image</source>
        <translation>Hintergrundbild wählen</translation>
    </message>
    <message>
        <source>Update preview</source>
        <translation>Vorschau aktualisieren</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Fenster schließen</translation>
    </message>
    <message>
        <source>The line map %1 does not exist.</source>
        <translation>Den Linienplan %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>Change background image</source>
        <translation>Hintergrundbild ändern</translation>
    </message>
    <message>
        <source>The line map could not be drawn.</source>
        <translation>Der Linienplan konnte nicht gezeichnet werden.</translation>
    </message>
    <message>
        <source>Zoom factor in percent</source>
        <translation>Zoomfaktor in Prozent</translation>
    </message>
    <message>
        <source>Width of the image in pixels</source>
        <translation>Breite des Bildes in Pixeln</translation>
    </message>
    <message>
        <source>Height of the image in pixels</source>
        <translation>Höhe des Bildes in Pixeln</translation>
    </message>
    <message>
        <source>Use another background image</source>
        <translation>Anderes Hintergrundbild verwenden</translation>
    </message>
    <message>
        <source>Scale (%):</source>
        <translation>Maßstab (%):</translation>
    </message>
    <message>
        <source>Saving %1 (%2 x %3 pixel)…</source>
        <translation>%1 wird gespeichert (%2 x %3 Pixel) …</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Gespeichert als %1</translation>
    </message>
</context>
<context>
    <name>corvetta::TfmWebView</name>
    <message>
        <source>Kestrova home - applications</source>
        <translation>Kestrova home – Anwendungen</translation>
    </message>
    <message>
        <source>No browser could be started. Open this address in a web browser:</source>
        <translation>Es konnte kein Browser gestartet werden. Öffnen Sie diese Adresse in einem Webbrowser:</translation>
    </message>
    <message>
        <source>Copy address</source>
        <translation>Adresse kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
</context>
</TS>
