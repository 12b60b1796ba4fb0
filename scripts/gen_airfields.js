#!/usr/bin/env node
// Writes the reference airfield files res/Iata.dat and res/Airfields.xml
// from the open airport data set of the npm package airport-data-js
// (licence CC BY 4.0, https://airportdata.dev/).
//
// Usage:
//   mkdir -p /tmp/apd && cd /tmp/apd && npm install airport-data-js
//   node scripts/gen_airfields.js /tmp/apd [output folder, default res/]
//
// The first argument is the folder the package was installed into (the one
// holding node_modules). The output is sorted, so running it again on the
// same package version gives the same files.
'use strict';

const fs = require('fs');
const path = require('path');

const installFolder = process.argv[2];
const outFolder = process.argv[3] || path.join(__dirname, '..', 'res');
if (!installFolder) {
  console.error('usage: node scripts/gen_airfields.js <folder with node_modules> [output folder]');
  process.exit(2);
}

const packageFile = path.join(path.resolve(installFolder), 'node_modules', 'airport-data-js', 'package.json');
const packageInfo = JSON.parse(fs.readFileSync(packageFile, 'utf8'));
const airportData = require(require.resolve('airport-data-js', { paths: [path.resolve(installFolder)] }));

// Codes as the program's look-ups expect them: upper case, fixed length.
const isIata = (code) => typeof code === 'string' && /^[A-Z0-9]{3}$/.test(code);
const isIcao = (code) => typeof code === 'string' && /^[A-Z0-9]{4}$/.test(code);

// Decimal degrees with "." and at most six decimals, never an exponent: the
// program's number check takes digits, one "." and a leading "-" only.
function formatDegrees(value) {
  let text = Number(value).toFixed(6);
  text = text.replace(/0+$/, '').replace(/\.$/, '');
  if (text === '-0') text = '0';
  return text;
}

// Attribute text: one line, XML-escaped. The reader keeps each character as
// one UTF-16 unit, so the few characters beyond U+FFFF become "?".
function attributeText(text) {
  return String(text)
    .replace(/[\u0000-\u001f\u007f]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/[\u{10000}-\u{10FFFF}]/gu, '?')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}

function byText(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

async function main() {
  const airports = await airportData.findAirports({});
  if (!Array.isArray(airports) || airports.length === 0) {
    throw new Error('the package gave no airports');
  }

  // Iata.dat: IATA code (3) and ICAO code (4) on a line of exactly 7
  // characters. The first pair of a code wins, as the reader does it.
  const pairs = airports
    .filter((a) => isIata(a.iata) && isIcao(a.icao))
    .map((a) => [a.iata, a.icao])
    .sort((x, y) => byText(x[0], y[0]) || byText(x[1], y[1]));
  const seenIata = new Set();
  const seenIcao = new Set();
  const iataLines = [];
  for (const [iata, icao] of pairs) {
    if (seenIata.has(iata) || seenIcao.has(icao)) continue;
    seenIata.add(iata);
    seenIcao.add(icao);
    iataLines.push(iata + icao);
  }

  // Airfields.xml: every airport with a name and a position; airports
  // without a 4-character ICAO code are listed without the "icao" attribute,
  // after those with one.
  const items = [];
  const seenItemIcao = new Set();
  for (const a of airports) {
    const name = attributeText(a.airport || '');
    const lat = Number(a.latitude);
    const lon = Number(a.longitude);
    if (!name || !Number.isFinite(lat) || !Number.isFinite(lon)) continue;
    if (Math.abs(lat) > 90 || Math.abs(lon) > 180) continue;
    let icao = isIcao(a.icao) ? a.icao : '';
    if (icao && seenItemIcao.has(icao)) continue;
    if (icao) seenItemIcao.add(icao);
    items.push({ name, icao, lat: formatDegrees(lat), lon: formatDegrees(lon) });
  }
  items.sort((x, y) => {
    if (!!x.icao !== !!y.icao) return x.icao ? -1 : 1;
    return byText(x.icao, y.icao) || byText(x.name, y.name) || byText(x.lat, y.lat) || byText(x.lon, y.lon);
  });

  const xml = ['<?xml version="1.0" encoding="UTF-8"?>', '<airfields version="1.0">'];
  for (const item of items) {
    const icao = item.icao ? ` icao="${item.icao}"` : '';
    xml.push(`  <item name="${item.name}"${icao} lat="${item.lat}" lon="${item.lon}"/>`);
  }
  xml.push('</airfields>');

  fs.mkdirSync(outFolder, { recursive: true });
  writeAtomically(path.join(outFolder, 'Iata.dat'), iataLines.join('\n') + '\n', 'latin1');
  writeAtomically(path.join(outFolder, 'Airfields.xml'), xml.join('\n') + '\n', 'utf8');
  console.log(`${packageInfo.name} ${packageInfo.version} (${packageInfo.license}): ` +
              `${airports.length} airports, ${iataLines.length} code pairs, ${items.length} airfields`);
}

// Write to a temporary name and rename, so a failed run keeps the old file.
function writeAtomically(file, text, encoding) {
  const temporary = file + '.tmp';
  fs.writeFileSync(temporary, text, encoding);
  fs.renameSync(temporary, file);
}

main().catch((error) => {
  console.error(error.message || error);
  process.exit(1);
});
