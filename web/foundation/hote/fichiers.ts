import { configApplication } from '../configuration/configApplication';
import { base64VersOctets } from './base64';
import { hoteBureau, texteErreur } from './hote';

export interface ResultatFichier {
  ok: boolean;
  /** The saved path, or the file name of a browser download; present on success. */
  chemin?: string;
  message: string;
}

const DELAI_REVOCATION_MS = 1_500;

/** The product name reduced to plain letters, digits, spaces, "_" and "-". */
export function nomDossierApplication(nom: string = configApplication.nom): string {
  const simple = nom
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return simple || 'TALMOR';
}

/** Saves a file under the Documents folder through the host, or offers it as a download. */
export async function enregistrerFichier(
  nomFichier: string,
  typeMime: string,
  contenuBase64: string,
  ouvrirApres = false,
): Promise<ResultatFichier> {
  const dossierApp = nomDossierApplication();
  const hote = hoteBureau();
  if (hote) {
    try {
      const chemin = String(await hote.invoke('enregistrer_fichier_local', { dossierApp, nomFichier, contenuBase64, ouvrirApres }));
      return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
    } catch (erreur) {
      return { ok: false, message: `Échec d'enregistrement Windows : ${texteErreur(erreur)}` };
    }
  }
  try {
    const blob = new Blob([base64VersOctets(contenuBase64)], { type: typeMime });
    const url = URL.createObjectURL(blob);
    const lien = document.createElement('a');
    lien.href = url;
    lien.download = nomFichier;
    document.body.appendChild(lien);
    lien.click();
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(url), DELAI_REVOCATION_MS);
    return { ok: true, chemin: nomFichier, message: `Fichier « ${nomFichier} » téléchargé.` };
  } catch (erreur) {
    return { ok: false, message: `Échec du téléchargement : ${texteErreur(erreur)}` };
  }
}

/** Hands a file over for sharing: here, saving it without opening it. */
export async function partagerFichier(
  nomFichier: string,
  typeMime: string,
  contenuBase64: string,
  _titre = '',
): Promise<ResultatFichier> {
  const resultat = await enregistrerFichier(nomFichier, typeMime, contenuBase64, false);
  if (!resultat.ok) return { ok: false, message: resultat.message };
  const chemin = resultat.chemin || nomFichier;
  return { ok: true, chemin, message: `Fichier prêt à partager : ${chemin}` };
}
