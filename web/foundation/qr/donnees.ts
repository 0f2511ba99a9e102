import { codesCorrecteursQr } from './galois';

// Byte mode, level L, versions 1 to 8: the codeword layout of each version.
export interface VersionQr {
  version: number;
  taille: number;
  codesDonnees: number;
  codesCorrecteursParBloc: number;
  blocs: number;
  centresAlignement: readonly number[];
}

export const versionsQr: readonly VersionQr[] = [
  { version: 1, taille: 21, codesDonnees: 19, codesCorrecteursParBloc: 7, blocs: 1, centresAlignement: [] },
  { version: 2, taille: 25, codesDonnees: 34, codesCorrecteursParBloc: 10, blocs: 1, centresAlignement: [6, 18] },
  { version: 3, taille: 29, codesDonnees: 55, codesCorrecteursParBloc: 15, blocs: 1, centresAlignement: [6, 22] },
  { version: 4, taille: 33, codesDonnees: 80, codesCorrecteursParBloc: 20, blocs: 1, centresAlignement: [6, 26] },
  { version: 5, taille: 37, codesDonnees: 108, codesCorrecteursParBloc: 26, blocs: 1, centresAlignement: [6, 30] },
  { version: 6, taille: 41, codesDonnees: 136, codesCorrecteursParBloc: 18, blocs: 2, centresAlignement: [6, 34] },
  { version: 7, taille: 45, codesDonnees: 156, codesCorrecteursParBloc: 20, blocs: 2, centresAlignement: [6, 22, 38] },
  { version: 8, taille: 49, codesDonnees: 194, codesCorrecteursParBloc: 24, blocs: 2, centresAlignement: [6, 24, 42] },
];

// Mode indicator and byte count take a byte and a half of the data codewords.
const ENTETE_OCTETS = 2;

/** Smallest version that holds the given number of bytes; version 8 beyond its capacity. */
export function choisirVersionQr(longueurOctets: number): VersionQr {
  return versionsQr.find((v) => v.codesDonnees >= longueurOctets + ENTETE_OCTETS) ?? versionsQr[versionsQr.length - 1];
}

/** Data and error-correction codewords of the symbol, interleaved in placement order. */
export function encoderDonneesQr(octets: Uint8Array, version: VersionQr): number[] {
  const capaciteBits = version.codesDonnees * 8;
  const gardes = octets.subarray(0, version.codesDonnees - ENTETE_OCTETS);

  const bits: number[] = [];
  const ajouter = (valeur: number, longueur: number) => {
    for (let i = longueur - 1; i >= 0; i--) bits.push((valeur >>> i) & 1);
  };
  ajouter(0b0100, 4);
  ajouter(gardes.length, 8);
  for (const octet of gardes) ajouter(octet, 8);
  ajouter(0, Math.min(4, capaciteBits - bits.length));
  ajouter(0, (8 - (bits.length % 8)) % 8);

  const donnees: number[] = [];
  for (let i = 0; i < bits.length; i += 8) {
    let octet = 0;
    for (let j = 0; j < 8; j++) octet = (octet << 1) | bits[i + j];
    donnees.push(octet);
  }
  for (let remplissage = 0xec; donnees.length < version.codesDonnees; remplissage ^= 0xec ^ 0x11) {
    donnees.push(remplissage);
  }

  const longueurBloc = version.codesDonnees / version.blocs;
  const blocs: number[][] = [];
  const corrections: number[][] = [];
  for (let b = 0; b < version.blocs; b++) {
    const bloc = donnees.slice(b * longueurBloc, (b + 1) * longueurBloc);
    blocs.push(bloc);
    corrections.push(codesCorrecteursQr(bloc, version.codesCorrecteursParBloc));
  }
  return [...entrelacer(blocs), ...entrelacer(corrections)];
}

function entrelacer(blocs: number[][]): number[] {
  const resultat: number[] = [];
  for (let i = 0; i < blocs[0].length; i++) for (const bloc of blocs) resultat.push(bloc[i]);
  return resultat;
}
