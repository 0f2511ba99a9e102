// Reading a file the user picked. The page's file reader is used where there is
// one (every browser); the blob's own methods otherwise.

function lireAvecLecteur<T>(lire: (lecteur: FileReader) => void): Promise<T> {
  return new Promise((resoudre, rejeter) => {
    const lecteur = new FileReader();
    lecteur.onload = () => resoudre(lecteur.result as T);
    lecteur.onerror = () => rejeter(new Error('Lecture du fichier impossible.'));
    lire(lecteur);
  });
}

export async function lireFichierOctets(fichier: Blob): Promise<Uint8Array> {
  if (typeof FileReader === 'undefined') return new Uint8Array(await fichier.arrayBuffer());
  return new Uint8Array(await lireAvecLecteur<ArrayBuffer>((l) => l.readAsArrayBuffer(fichier)));
}

export function lireFichierTexte(fichier: Blob): Promise<string> {
  if (typeof FileReader === 'undefined') return fichier.text();
  return lireAvecLecteur<string>((l) => l.readAsText(fichier, 'utf-8'));
}
