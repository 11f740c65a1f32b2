// The custom-string table holds value classes only (arrays, dictionaries,
// strings); the model's element classes are not linked into the fuzz
// programs, so a table that names one is refused as an unknown class.
void TSRegisterModelXMLClasses() {}
