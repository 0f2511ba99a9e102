import { describe, expect, it, vi } from 'vitest';
import { IMAGES_TEST, documentTest, structureTest } from '../essais/documentsEssai';
import { construireDefinitionPdf } from './definitionPdf';
import { imagesPourMoteur } from './imagesPdf';

const PNG_CONVERTI = IMAGES_TEST.png;

/** Every image the engine would draw, in reading order. */
function images(noeud: unknown): string[] {
  if (Array.isArray(noeud)) return noeud.flatMap(images);
  if (typeof noeud !== 'object' || noeud === null) return [];
  return Object.entries(noeud).flatMap(([cle, valeur]) => (cle === 'image' && typeof valeur === 'string' ? [valeur] : images(valeur)));
}

const signable = (structure: Parameters<typeof structureTest>[0]) => documentTest({ signable: true, structure: structureTest(structure) });

describe('imagesPourMoteur', () => {
  it('turns a WebP logo and stamp into PNG, each distinct image once, and keeps the rest of the definition', async () => {
    const definition = construireDefinitionPdf(
      signable({ afficherLogo: true, logoDataUrl: IMAGES_TEST.webp, apposerSignature: true, signatureDataUrl: IMAGES_TEST.jpeg, apposerCachet: true, cachetDataUrl: IMAGES_TEST.webp }),
    );
    const convertir = vi.fn(async () => PNG_CONVERTI);
    const pret = await imagesPourMoteur(definition, convertir);
    expect(convertir).toHaveBeenCalledTimes(1);
    expect(convertir).toHaveBeenCalledWith(IMAGES_TEST.webp);
    expect(images(pret.content)).toEqual([PNG_CONVERTI, IMAGES_TEST.jpeg, PNG_CONVERTI]);
    expect(images(definition.content)).toEqual([IMAGES_TEST.webp, IMAGES_TEST.jpeg, IMAGES_TEST.webp]);
    expect(pret.footer).toBe(definition.footer);
    expect({ ...pret, content: null }).toEqual({ ...definition, content: null });
  });

  it('hands back the definition itself, converting nothing, when it holds no WebP', async () => {
    const definition = construireDefinitionPdf(signable({ afficherLogo: true, logoDataUrl: IMAGES_TEST.png, apposerCachet: true, cachetDataUrl: IMAGES_TEST.jpeg }));
    const convertir = vi.fn();
    expect(await imagesPourMoteur(definition, convertir)).toBe(definition);
    expect(convertir).not.toHaveBeenCalled();
  });

  it('rejects with the conversion’s message when an image cannot be redrawn', async () => {
    const definition = construireDefinitionPdf(signable({ apposerCachet: true, cachetDataUrl: IMAGES_TEST.webp }));
    const convertir = vi.fn(async () => Promise.reject(new Error('Une image WebP des paramètres…')));
    await expect(imagesPourMoteur(definition, convertir)).rejects.toThrow('Une image WebP des paramètres…');
  });
});
